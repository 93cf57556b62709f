// The level's main creature spawner. So far only the events the player listens to: placing, pooling and
// re-raising the creatures' deaths and meals belong to the spawner and are added here with it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/type_registry.h"

namespace wh {

class NPCBehaviour;

class BotController : public Component {
 public:
  Event<NPCBehaviour*> OnDeath;  // a creature of this spawner died
  Event<NPCBehaviour*> OnEated;  // a creature of this spawner was eaten and went back to the pool
};

}  // namespace wh
