/*
 * Registers a collider with the engine's PhysicsWorld on activation and takes it out on
 * deactivation or destruction, with a null world_ meaning there is nothing to undo.
 */
#include "engine/physics/collider.h"

#include <btBulletCollisionCommon.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/physics/physics_world.h"

namespace wh {

void Collider::Describe(TypeBuilder<Collider>& t) {
  t.Field("is_trigger", &Collider::is_trigger)
      .Field("center", &Collider::center)
      .Field("friction", &Collider::friction)
      .Field("restitution", &Collider::restitution);
}

Collider::Collider() = default;

Collider::~Collider() {
  if (world_) world_->Forget(*this);
}

void Collider::OnActivate() {
  PhysicsWorld* world = GetEngine().GetSystem<PhysicsWorld>();
  if (!world) {
    // Activation can come many times, so the flag keeps a missing world to one log line per
    // collider.
    if (!reported_missing_world_) {
      Log::Error("{} on {}: the engine has no PhysicsWorld; add one with Engine::AddSystem", Type().Name(),
                 GetObject().Path());
      reported_missing_world_ = true;
    }
    return;
  }
  world->Add(*this);
}

void Collider::OnDeactivate() {
  if (world_) world_->Remove(*this);
}

}  // namespace wh
