/*
 * Stores the herd as a list of positions in `allies` and turns it back into living animals when
 * the level starts. Init joins the level's own animals and the stored ones, makes the babies, then
 * subscribes to each animal's OnTame, after which every taming rewrites the stored list. Since a
 * position is an animal's identity, reordering `allies` changes which animals an existing save
 * names.
 */
#include "game/allies/ally_controller.h"

#include <charconv>

#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/prefs/preferences.h"
#include "game/allies/ally.h"
#include "game/core/static_data.h"
#include "game/player/player_controller.h"

namespace wh {

namespace {

constexpr const char* kRosterKey = "TamedAllies";

// How many animals of the list join on their own on this mission level.
int LevelHerdSize(int level) {
  // Levels not listed add none. The number counts from the start of `allies`, so 2 means positions
  // 0 and 1.
  switch (level) {
    case 5:
    case 11:
    case 14:
    case 19:
    case 21:
      return 2;
    case 16:
    case 25:
      return 5;
    case 30:
      return 6;
    default:
      return 0;
  }
}

}  // namespace

void AllyController::Describe(TypeBuilder<AllyController>& t) {
  t.Field("allies", &AllyController::allies)
      .Field("separator", &AllyController::separator)
      .Bind("SaveTamedAlliedID", &AllyController::SaveTamedAlliedID)
      .Bind("ClearAllyData", &AllyController::ClearAllyData)
      .Bind("MaxAllies", &AllyController::MaxAllies);
}

// With five animals, "0,2,9" gives {0, 2}: 9 is logged and left out. Text with no usable entry
// gives an empty list, while empty text gives nullopt.
std::optional<std::vector<int>> AllyController::GetTamedAlliesID() const {
  const std::string stored = StaticData::Store().GetString(kRosterKey, "");
  if (stored.empty()) return std::nullopt;
  std::vector<int> ids;
  size_t start = 0;
  for (;;) {
    // Any one character of `separator` splits the text; it is not matched as a whole word.
    const size_t end = stored.find_first_of(separator, start);
    const std::string_view piece(stored.data() + start,
                                 (end == std::string::npos ? stored.size() : end) - start);
    int value = 0;
    const auto [rest, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    // from_chars stops at the first character that does not fit, so the end is checked too: "3a"
    // is refused rather than read as 3.
    if (error != std::errc() || rest != piece.data() + piece.size() || piece.empty()) {
      Log::Info("TamedAllies: \"{}\" is not a number, skipped", piece);
    } else if (value < 0 || value >= static_cast<int>(allies.size())) {
      Log::Info("TamedAllies: {} names no animal (there are {}), skipped", value, allies.size());
    } else {
      ids.push_back(value);
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return ids;
}

// Rebuilds the whole text from the `ally` flags, so animals 0 and 3 give "0,3" whatever order they
// joined in, and an animal that no longer exists drops out.
void AllyController::SaveTamedAlliedID() {
  std::string text;
  for (size_t i = 0; i < allies.size(); ++i) {
    if (allies[i] && allies[i]->ally) {
      if (!text.empty()) text += ',';
      text += std::to_string(i);
    }
  }
  StaticData::Store().SetString(kRosterKey, text);
}

void AllyController::ClearAllyData() {
  Preferences& store = StaticData::Store();
  store.SetString(kRosterKey, "");
  store.SetInt("ChildCount", 0);
  store.SetInt("AllyCount", 0);
}

void AllyController::MaxAllies() {
  Preferences& store = StaticData::Store();
  store.SetString(kRosterKey, "0,1,2,3,4");
  store.SetInt("ChildCount", 3);
  store.SetInt("AllyCount", 5);
}

void AllyController::Join(int position) {
  // Also covers a level herd larger than `allies`: the extra positions are ignored.
  if (position < 0 || position >= static_cast<int>(allies.size())) return;
  if (Ally* a = allies[position].Get()) a->AddToHerd();
}

void AllyController::Init() {
  const std::optional<std::vector<int>> ids = GetTamedAlliesID();
  PlayerController* player = PlayerController::Instance();

  const int level_herd = LevelHerdSize(StaticData::MissionLevel);
  // The joins come before the OnTame subscriptions below, so rebuilding the herd does not rewrite
  // the stored roster.
  for (int i = 0; i < level_herd; ++i) Join(i);
  if (ids) {
    for (int id : *ids) Join(id);
  }

  std::vector<Ally*> babies;
  int child_count = StaticData::ally_info.ChildCount();
  // The loop below indexes `allies` by baby number, so the count must not exceed its size.
  if (child_count > static_cast<int>(allies.size())) {
    Log::Info("TamedAllies: {} babies stored but only {} animals to make them from", child_count,
              allies.size());
    child_count = static_cast<int>(allies.size());
  }
  for (int i = 0; i < child_count && player; ++i) {
    if (Ally* parent = allies[i].Get()) babies.push_back(player->MakeBaby(parent));
  }

  if (!player) return;
  const Transform& p = player->trans();
  const glm::vec3 origin = p.Position(), forward = p.Forward(), right = p.Right();
  int k = 0;
  for (const Ref<Ally>& entry : allies) {
    Ally* a = entry.Get();
    if (!a) continue;
    // Wild animals are subscribed too, before the herd test, so that taming one later saves the
    // roster.
    a->OnTame.Subscribe(this, &AllyController::OnTame);
    if (!a->ally) continue;
    // `k` counts herd members only, leaving no gaps for wild animals. The row stands 2 units
    // behind the player and 1 up: k = 0 is 2 units to the left, k = 2 directly behind, k = 4 is 2
    // units to the right.
    a->GetTransform().SetPosition(origin - 2.0f * forward + static_cast<float>(k - 2) * right +
                                  glm::vec3(0, 1, 0));
    ++k;
  }
  for (size_t j = 0; j < babies.size(); ++j) {
    if (babies[j]) {
      // Babies start much further back, 50 units behind and 10 apart, the first directly behind
      // the player and the third 20 to the right.
      babies[j]->GetTransform().SetPosition(origin - 50.0f * forward + 10.0f * static_cast<float>(j) * right);
    }
  }
}

// Removes the subscriptions made in Init, so an animal that outlives this controller does not call
// into it.
void AllyController::OnDestroy() {
  for (const Ref<Ally>& entry : allies) {
    if (Ally* a = entry.Get()) a->OnTame.UnsubscribeAll(this);
  }
}

}  // namespace wh
