// The level's main creature spawner: its deaths and meals count for the missions, the achievements, the
// quest givers and the player's eat button, and the mission spawns and searches go through it.
#pragma once

#include "engine/core/scene_instance.h"
#include "game/spawning/creature_spawner.h"

namespace wh {

class BotController : public CreatureSpawner {
 public:
  using NPCNode = CreatureSpawner::NPCNode;

  static void Describe(TypeBuilder<BotController>& t);

  // The level's main spawner (BotController::Instance()).
  static constexpr SceneInstance<BotController> Instance{};
};

}  // namespace wh
