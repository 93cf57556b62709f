/*
 * Hops at random: OnStart looks up the body and builds the impulse once, and OnFrame makes a fresh
 * draw each frame and reuses both.
 */
#include "game/creatures/npc_jump.h"

#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "game/creatures/ambient_random.h"

namespace wh {

void NPCJump::Describe(TypeBuilder<NPCJump>& t) {
  t.Field("jumpForce", &NPCJump::jumpForce)
      .Min(0)
      .Runtime("rb", &NPCJump::rb)
      .Runtime("jump", &NPCJump::jump);
}

void NPCJump::OnStart() {
  rb = GetObject().GetComponent<Rigidbody>();
  // Built once, so changing jumpForce after the start does not alter the hops.
  jump = glm::vec3(0, jumpForce, 0);
  if (!rb) Log::Info("NPCJump on {}: no rigid body on the object, it cannot hop", GetObject().Path());
}

void NPCJump::OnFrame() {
  // 51..99: 49 of the 100 values.
  if (AmbientRandom().Range(0, 100) > 50 && rb) rb->AddImpulse(jump);
}

}  // namespace wh
