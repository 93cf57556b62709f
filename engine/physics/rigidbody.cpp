/*
 * Ties the component to the physics world: activation adds it, and deactivation or destruction
 * removes it if world_ shows that it is registered. Forces, impulses and moves are only stored
 * here, for the world to apply at its next step.
 */
#include "engine/physics/rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/physics/physics_world.h"

namespace wh {

void Rigidbody::Describe(TypeBuilder<Rigidbody>& t) {
  t.Field("mass", &Rigidbody::mass)
      .Min(0)
      .Unit("kg")
      .Field("use_gravity", &Rigidbody::use_gravity)
      .Field("is_kinematic", &Rigidbody::is_kinematic)
      .Field("interpolation", &Rigidbody::interpolation)
      .Field("collision_detection", &Rigidbody::collision_detection)
      .Field("freeze_rotation_x", &Rigidbody::freeze_rotation_x)
      .Field("freeze_rotation_y", &Rigidbody::freeze_rotation_y)
      .Field("freeze_rotation_z", &Rigidbody::freeze_rotation_z)
      .Runtime("velocity", &Rigidbody::velocity)
      .Runtime("angular_velocity", &Rigidbody::angular_velocity);
}

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
  // The world keeps this body in its list, so it must be taken out before the memory goes.
  if (world_) world_->Remove(*this);
}

void Rigidbody::AddForce(const glm::vec3& force) { pending_force_ += force; }
void Rigidbody::AddImpulse(const glm::vec3& impulse) { pending_impulse_ += impulse; }
// Unlike forces and impulses, which add up, a later target replaces an earlier one.
void Rigidbody::MovePosition(const glm::vec3& position) { pending_move_ = position; }

void Rigidbody::OnActivate() {
  PhysicsWorld* world = GetEngine().GetSystem<PhysicsWorld>();
  if (!world) {
    // The flag is not reset, so repeated activations log the error once per component.
    if (!reported_missing_world_) {
      Log::Error("Rigidbody on {}: the engine has no PhysicsWorld; add one with Engine::AddSystem",
                 GetObject().Path());
      reported_missing_world_ = true;
    }
    return;
  }
  world->Add(*this);
}

void Rigidbody::OnDeactivate() {
  if (world_) world_->Remove(*this);
}

}  // namespace wh
