/*
 * Circles a target: each physics step it hands its own transform, the target's position, both
 * speeds and the fixed time step to SteerTowards, with target_rotation as the heading kept between
 * steps.
 */
#include "game/creatures/npc_dance.h"

#include "engine/core/engine.h"
#include "engine/core/type_registry.h"
#include "game/creatures/heading.h"

namespace wh {

void NPCDance::Describe(TypeBuilder<NPCDance>& t) {
  t.Field("speed", &NPCDance::speed)
      .Unit("m/s")
      .Field("rotation_speed", &NPCDance::rotation_speed)
      .Min(0)
      .Field("target", &NPCDance::target)
      .Required()
      .Runtime("target_rotation", &NPCDance::target_rotation);
}

void NPCDance::OnPhysicsStep() {
  // Without a target the step is skipped, so nothing here turns or advances the animal.
  if (Object* t = target.Get()) {
    SteerTowards(GetTransform(), t->GetTransform().Position(), target_rotation, rotation_speed, speed,
                 GetEngine().GetTime().fixed_delta_time);
  }
}

}  // namespace wh
