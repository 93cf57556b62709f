// The level's main creature spawner. So far only the events the player listens to: placing, pooling and
// re-raising the creatures' deaths and meals belong to the spawner and are added here with it.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/type_registry.h"

namespace wh {

class NPCBehaviour;

class BotController : public Component {
 public:
  Event<NPCBehaviour*> OnDeath;  // a creature of this spawner died
  Event<NPCBehaviour*> OnEated;  // a creature of this spawner was eaten and went back to the pool

  // What the missions and quests ask of the spawner. Placing creatures comes with the spawner itself; until
  // then nothing is placed and nothing is found.
  NPCBehaviour* Spawn(const std::string& /*key*/) { return nullptr; }
  NPCBehaviour* FindWithKey(const std::string& /*key*/) { return nullptr; }
  // Reports the death of a creature no spawner placed (quest items, confined creatures) as its own.
  void OnNPCDie(NPCBehaviour* sender) { OnDeath.Raise(sender); }
};

}  // namespace wh
