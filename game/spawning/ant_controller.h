// The level's second creature spawner, of the same behaviour as the main one. Only the level controller
// uses it (its kill reward): its deaths and meals count for nothing else.
#pragma once

#include "engine/core/scene_instance.h"
#include "game/spawning/creature_spawner.h"

namespace wh {

class AntController : public CreatureSpawner {
 public:
  using NPCNode = CreatureSpawner::NPCNode;

  static void Describe(TypeBuilder<AntController>& t);

  // The level's second spawner (AntController::Instance()).
  static constexpr SceneInstance<AntController> Instance{};
};

}  // namespace wh
