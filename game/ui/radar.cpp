#include "game/ui/radar.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/type_registry.h"
#include "game/core/mono_pull.h"
#include "game/creatures/npc_behaviour.h"
#include "game/spawning/bot_controller.h"

namespace wh {

namespace {

const glm::vec4 kGreen{0, 1, 0, 1};
const glm::vec4 kRed{1, 0, 0, 1};
const glm::vec4 kYellow{1, 0.92f, 0.016f, 1};

}  // namespace

void Radar::Describe(TypeBuilder<Radar>& t) {
  t.Field("blips", &Radar::blips)
      .Required()
      .Help("the dot graphic under the radar that draws one blip per creature in range")
      .Runtime("a", &Radar::a)
      .Computed("blip_names", [](Radar& r) {
        Json names = Json::array();
        for (size_t i = 0; i < r.owners_.size(); ++i) names.push_back(r.BlipName(i));
        return names;
      });
}

void Radar::OnStart() {
  playerTransform = GetEngine().FindByName("Player");
  spawner_ = BotController::Instance();
  // The hand-placed ones: a pooled creature out at the start is the spawner's, and listed by it already.
  questNPCes.clear();
  for (NPCBehaviour* npc : GetEngine().FindComponents<NPCBehaviour>()) {
    if (!npc->GetObject().GetComponentInParent<MonoPull>()) questNPCes.emplace_back(npc);
  }
  npces.reserve(questNPCes.size() + 64);
  owners_.assign(blips ? blips->Dots().size() : 0, Blip{});
}

void Radar::AddToRadar(Transform& tObj) { AddedNpc.emplace_back(&tObj.GetObject()); }

void Radar::OnFrame() {
  if (!playerTransform || !blips) return;
  std::vector<DotCloud::Dot>& dots = blips->Dots();
  if (owners_.size() != dots.size()) owners_.assign(dots.size(), Blip{});
  const Transform& player = playerTransform->GetTransform();
  const glm::vec3 centre = player.Position();

  // Our screen's y points down and its turns are clockwise, so turning by minus the yaw puts the player's
  // forward direction at the top.
  a = player.EulerAngles().y;
  GetTransform().SetLocalEulerAngles({0, 0, -a});
  for (DotCloud::Dot& dot : dots) dot.color = calpha;

  npces.clear();
  if (BotController* spawner = spawner_.Get()) {
    const std::vector<NPCBehaviour*>& spawned = spawner->GetSpawnedObjects();
    npces.insert(npces.end(), spawned.begin(), spawned.end());
  }
  std::erase_if(questNPCes, [](const Ref<NPCBehaviour>& npc) { return !npc; });
  for (const Ref<NPCBehaviour>& npc : questNPCes) {
    // One of them that went back to the pool is not out there any more.
    if (npc->GetObject().ActiveInHierarchy()) npces.push_back(npc.Get());
  }

  size_t i = 0;
  for (NPCBehaviour* npc : npces) {
    if (i == dots.size()) return;
    const glm::vec3 d = npc->GetTransform().Position() - centre;
    BlipKind kind = npc->damage <= 0 ? BlipKind::Friend
                    : npc->agressive ? BlipKind::Enemy
                                     : BlipKind::Neutral;
    Place(i++, npc->GetObject(), d, glm::dot(d, d) < kRangeSqr ? kind : BlipKind::None);
  }
  std::erase_if(AddedNpc, [](const Ref<Object>& o) { return !o; });
  for (const Ref<Object>& follower : AddedNpc) {
    if (i == dots.size()) return;
    const glm::vec3 d = follower->GetTransform().Position() - centre;
    Place(i++, *follower, d, glm::dot(d, d) < kRangeSqr ? BlipKind::Friend : BlipKind::Clear);
  }
}

void Radar::Place(size_t i, Object& owner, const glm::vec3& d, BlipKind kind) {
  DotCloud::Dot& dot = blips->Dots()[i];
  dot.position = {d.x, -d.z};  // world z ahead is up on the screen
  switch (kind) {
    case BlipKind::Friend:
      dot.color = kGreen;
      break;
    case BlipKind::Enemy:
      dot.color = kRed;
      break;
    case BlipKind::Neutral:
      dot.color = kYellow;
      break;
    case BlipKind::Clear:
    case BlipKind::None:
      break;  // stays hidden
  }
  // A spawned creature out of range keeps the name its blip had.
  if (kind != BlipKind::None) owners_[i] = {&owner, kind};
}

std::string Radar::BlipName(size_t i) const {
  if (i >= owners_.size()) return {};
  const Blip& blip = owners_[i];
  const std::string owner = blip.owner ? blip.owner->Name() : std::string();
  switch (blip.kind) {
    case BlipKind::Friend:
      return fmt::format("Friend {0}", owner);
    case BlipKind::Enemy:
      return fmt::format("Enemy {0}", owner);
    case BlipKind::Neutral:
      return fmt::format("Neutral {0}", owner);
    case BlipKind::Clear:
      return "Clear";
    case BlipKind::None:
      break;
  }
  return {};
}

}  // namespace wh
