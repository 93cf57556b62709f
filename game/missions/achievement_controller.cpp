/*
 * Counts game events towards achievements and keeps the counts in the preference store. Init loads
 * or first writes the state, fills the rows and subscribes to the spawner, the player and the
 * missions; the Check methods then pick the unreached achievements of their type. Counted types go
 * down through CountDown, and a finished one goes to Reach, which makes its row claimable and
 * announces it. Keys are built from the achievement's name, so names must be unique and stay
 * unchanged between runs. The claimed flag is set by AchievementAttribute::Claim.
 */
#include "game/missions/achievement_controller.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/prefs/preferences.h"
#include "game/core/main_conroller.h"
#include "game/core/saturating.h"
#include "game/core/static_data.h"
#include "game/creatures/npc_behaviour.h"
#include "game/missions/achievement_attribute.h"
#include "game/missions/task_controller.h"
#include "game/player/player_controller.h"
#include "game/spawning/bot_controller.h"
#include "game/ui/popup_info.h"

namespace wh {

void AchievementController::AchievementTask::Describe(
    StructFields<AchievementController::AchievementTask>& f) {
  f.Field("name", &AchievementTask::name)
      .Field("AchievementText", &AchievementTask::AchievementText)
      .Field("achievementType", &AchievementTask::achievementType)
      .Field("task_keys_values", &AchievementTask::task_keys_values)
      .Field("achievementAttribute", &AchievementTask::achievementAttribute)
      .Field("point", &AchievementTask::point)
      .Field("reward", &AchievementTask::reward)
      .Field("isActive", &AchievementTask::isActive)
      .Field("isGetReward", &AchievementTask::isGetReward);
}

namespace {

constexpr const char* kWrittenKey = "Achivka";

// These types have no running count to show: PassQuest holds a mission number, Find compares an
// object, and TimeGrap holds a wait in minutes.
bool HidesProgress(AchievementType type) {
  return type == AchievementType::PassQuest || type == AchievementType::Find ||
         type == AchievementType::TimeGrap;
}

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

}  // namespace

void AchievementController::Describe(TypeBuilder<AchievementController>& t) {
  t.Field("achievement", &AchievementController::achievement)
      .Field("achievementsPanel", &AchievementController::achievementsPanel)
      .Field("newAchievementsPanel", &AchievementController::newAchievementsPanel)
      .Bind("CheckCountDead", &AchievementController::CheckCountDead)
      .Bind("CheckUpLevel", &AchievementController::CheckUpLevel)
      .Bind("Clear", &AchievementController::Clear);
}

// The target is read from the store because task_keys_values.value holds what remains and shrinks
// as events are counted.
int AchievementController::Target(const AchievementTask& a) const {
  return StaticData::Store().GetInt(a.name + "valueMAX");
}

void AchievementController::ShowProgress(AchievementTask& a, int done, int target) {
  AchievementAttribute* row = a.achievementAttribute.Get();
  if (row && row->Progress) row->Progress->text = fmt::format("{}/{}", done, target);
}

void AchievementController::Init() {
  Preferences& store = StaticData::Store();
  // Once the state has been written, the stored numbers replace the scene's, while text and reward
  // still come from the scene.
  if (store.HasKey(kWrittenKey)) {
    Log::Info("True");
    for (AchievementTask& a : achievement) {
      a.task_keys_values.value = store.GetInt(a.name + "value");
      const int claimed = store.GetInt(a.name + "bool");
      a.isGetReward = claimed == 1;
      Log::Info("{}{}", claimed, a.name);
      a.isActive = store.GetInt(a.name + "boolActive") == 1;
      AchievementAttribute* row = a.achievementAttribute.Get();
      // The state is loaded already, so an achievement without a row still counts.
      if (!row) continue;
      row->CountMoney = a.reward;
      if (row->NameAchievement) row->NameAchievement->text = a.name;
      if (row->TextAchievement) row->TextAchievement->text = a.AchievementText;
      const int target = Target(a);
      // With 7 remaining of a target of 10, the row shows 3/10.
      ShowProgress(a, SaturatingSub(target, a.task_keys_values.value), target);
      // A row not yet reached is pending whatever its claimed flag says; a reached one is
      // claimable until that flag is 1.
      if (!a.isActive) {
        row->NoActive();
      } else if (a.isGetReward) {
        row->GetReward();
      } else {
        row->Active();
      }
      row->Init();
      if (HidesProgress(a.achievementType) && row->Progress) row->Progress->GetObject().SetActive(false);
    }
  } else {
    for (AchievementTask& a : achievement) {
      Log::Info("{}", TrueFalse(store.HasKey(kWrittenKey)));
      // Remaining and target start out equal; valueMAX keeps the original for the progress text,
      // while value is rewritten as events count down.
      store.SetInt(a.name + "value", a.task_keys_values.value);
      store.SetInt(a.name + "valueMAX", a.task_keys_values.value);
      store.SetInt(a.name + "bool", a.isGetReward ? 1 : 0);
      store.SetInt(a.name + "boolActive", a.isActive ? 1 : 0);
      store.SetInt(kWrittenKey, 1);
      store.Flush();
      AchievementAttribute* row = a.achievementAttribute.Get();
      if (row) {
        row->CountMoney = a.reward;
        if (row->NameAchievement) row->NameAchievement->text = a.name;
        if (row->TextAchievement) row->TextAchievement->text = a.AchievementText;
        ShowProgress(a, 0, a.task_keys_values.value);
        row->Init();
        row->NoActive();
      }
      if (a.achievementType == AchievementType::UpLevel) {
        // Shown before the subtraction, while the value is still the full target: at level 3 of 10
        // the row reads 3/10, and then 7 remain in memory.
        ShowProgress(a, StaticData::PlayerLevel, a.task_keys_values.value);
        a.task_keys_values.value = SaturatingSub(a.task_keys_values.value, StaticData::PlayerLevel);
      }
      if (row && HidesProgress(a.achievementType) && row->Progress)
        row->Progress->GetObject().SetActive(false);
    }
  }

  // The rows are complete by now, so a scene without a level controller still lists the
  // achievements and only goes without the subscriptions.
  MainConroller* level = MainConroller::Instance();
  if (!level) return;
  if (BotController* spawner = level->spawn_controller.Get()) {
    spawner->OnDeath.Subscribe(this, &AchievementController::CheckKill);
    spawner->OnEated.Subscribe(this, &AchievementController::CheckEat);
  }
  if (PlayerController* player = level->player.Get()) {
    player->OnGrap.Subscribe(this, &AchievementController::CheckGrap);
    player->OnTimeGrap.Subscribe(this, &AchievementController::CheckTimeGrap);
    player->OnDead.Subscribe(this, &AchievementController::CheckCountDead);
  }
  if (TaskController* mission = level->task_controller.Get()) {
    mission->OnComplete.Subscribe(this, &AchievementController::CheckCountQuest);
  }
}

// The reached flag is stored apart from the claimed one, so a reward reached but not collected is
// still claimable after a restart.
void AchievementController::Reach(AchievementTask& a) {
  a.isActive = true;
  Preferences& store = StaticData::Store();
  store.SetInt(a.name + "boolActive", 1);
  store.Flush();
  if (AchievementAttribute* row = a.achievementAttribute.Get()) row->Active();
  ViewAchievement(a.name);
}

// Takes one event off what remains. With a target of 10 and 1 left, it becomes 0, the row shows
// 10/10 and Reach runs; the new remainder is stored in either case.
void AchievementController::CountDown(AchievementTask& a) {
  a.task_keys_values.value = SaturatingSub(a.task_keys_values.value, 1);
  const int target = Target(a);
  ShowProgress(a, SaturatingSub(target, a.task_keys_values.value), target);
  if (a.task_keys_values.value <= 0) Reach(a);
  Preferences& store = StaticData::Store();
  store.SetInt(a.name + "value", a.task_keys_values.value);
  store.Flush();
}

// Only the creature's first key is compared. An achievement keyed "all" accepts any key, yet a
// creature with no keys counts for nothing. Reached achievements are skipped, so their remainder
// stays put and they are not announced again.
void AchievementController::CountKeyed(AchievementType type, const NPCBehaviour* npc) {
  if (!npc || npc->task_key.empty()) return;
  const std::string& first = npc->task_key.front();
  for (AchievementTask& a : achievement) {
    if (a.achievementType != type || a.isActive) continue;
    if (a.task_keys_values.task_key == first || a.task_keys_values.task_key == "all") CountDown(a);
  }
}

void AchievementController::CheckKill(NPCBehaviour* npc) { CountKeyed(AchievementType::Kill, npc); }
void AchievementController::CheckEat(NPCBehaviour* npc) { CountKeyed(AchievementType::Eat, npc); }
void AchievementController::CheckGrap(NPCBehaviour* npc) { CountKeyed(AchievementType::Grap, npc); }

void AchievementController::CheckCountDead() {
  for (AchievementTask& a : achievement) {
    if (a.achievementType == AchievementType::Dead && !a.isActive) CountDown(a);
  }
}

void AchievementController::CheckCountQuest() {
  for (AchievementTask& a : achievement) {
    // Here value is a mission number and not a remainder: a 5 matches only while MissionLevel is
    // exactly 5.
    if (a.achievementType == AchievementType::PassQuest && !a.isActive &&
        a.task_keys_values.value == StaticData::MissionLevel) {
      Reach(a);
    }
  }
}

void AchievementController::CheckUpLevel() {
  for (AchievementTask& a : achievement) {
    if (a.achievementType != AchievementType::UpLevel || a.isActive) continue;
    const int target = Target(a);
    // Recomputed from the target instead of counted down, so the number of earlier calls doesn't
    // matter: target 10 at level 7 leaves 3 and shows 7/10.
    a.task_keys_values.value = SaturatingSub(target, StaticData::PlayerLevel);
    ShowProgress(a, StaticData::PlayerLevel, target);
    if (a.task_keys_values.value == 0) Reach(a);
    Preferences& store = StaticData::Store();
    store.SetInt(a.name + "value", a.task_keys_values.value);
    store.Flush();
  }
}

void AchievementController::CheckFindObject(Object* object) {
  if (!object) return;
  for (AchievementTask& a : achievement) {
    if (a.achievementType == AchievementType::Find && !a.isActive && a.point.Get() == object) Reach(a);
  }
}

void AchievementController::CheckTimeGrap(NPCBehaviour* npc) {
  if (!npc || npc->task_key.empty()) return;
  const std::string& first = npc->task_key.front();
  for (AchievementTask& a : achievement) {
    if (a.achievementType != AchievementType::TimeGrap || a.isActive) continue;
    if (a.task_keys_values.task_key != first && a.task_keys_values.task_key != "all") continue;
    // Letting go does not stop the wait.
    StartRoutine("cr_TimeGrap", cr_TimeGrap(Target(a)));
  }
}

Routine AchievementController::cr_TimeGrap(int minutes) {
  // The stored target counts minutes here: 2 waits 120 seconds.
  co_await WaitSeconds{static_cast<float>(minutes) * 60.0f};
  for (AchievementTask& a : achievement) {
    // Checked again after the wait, since another wait may have reached it meanwhile.
    if (a.achievementType == AchievementType::TimeGrap && !a.isActive) Reach(a);
  }
}

void AchievementController::ViewAchievement(const std::string& name) {
  if (newAchievementsPanel) newAchievementsPanel->Show(name);
}

// Removes only the marker: the other keys stay until the next Init takes its first-run branch and
// overwrites them.
void AchievementController::Clear() { StaticData::Store().DeleteKey(kWrittenKey); }

}  // namespace wh
