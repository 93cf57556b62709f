#include "game/creatures/npc_dance.h"

#include "engine/core/engine.h"
#include "game/creatures/heading.h"

namespace wh {

void NPCDance::OnPhysicsStep() {
  if (Object* t = target.Get()) {
    SteerTowards(GetTransform(), t->GetTransform().Position(), target_rotation, rotation_speed, speed,
                 GetEngine().GetTime().fixed_delta_time);
  }
}

}  // namespace wh
