// The level's main creature spawner: its deaths and meals count for the missions, the achievements, the
// quest givers and the player's eat button, and the mission spawns and searches go through it.
#pragma once

#include "engine/core/engine.h"
#include "game/spawning/creature_spawner.h"

namespace wh {

class BotController : public CreatureSpawner {
 public:
  using NPCNode = CreatureSpawner::NPCNode;

  static void Describe(TypeBuilder<BotController>& t) { t.Inherit<CreatureSpawner>(); }

  // The level's main spawner, found in the loaded scene at first use.
  static BotController* Instance() {
    if (!instance) instance = Engine::Current().FindComponent<BotController>();
    return instance.Get();
  }

 private:
  static inline Ref<BotController> instance;
};

}  // namespace wh
