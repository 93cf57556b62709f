// The level's second creature spawner, of the same behaviour as the main one. Only the level controller
// uses it (its kill reward): its deaths and meals count for nothing else.
#pragma once

#include "engine/core/engine.h"
#include "game/spawning/creature_spawner.h"

namespace wh {

class AntController : public CreatureSpawner {
 public:
  using NPCNode = CreatureSpawner::NPCNode;

  static void Describe(TypeBuilder<AntController>& t) { t.Inherit<CreatureSpawner>(); }

  // The level's second spawner, found in the loaded scene at first use.
  static AntController* Instance() {
    if (!instance) instance = Engine::Current().FindComponent<AntController>();
    return instance.Get();
  }

 private:
  static inline Ref<AntController> instance;
};

}  // namespace wh
