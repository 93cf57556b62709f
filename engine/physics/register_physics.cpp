/*
 * Enters the module's component types in the type registry, each under a string equal to its class
 * name; a further component type needs its include and its own Register call here.
 */
#include "engine/physics/register_physics.h"

#include "engine/core/type_registry.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/contact_logger.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/physics/terrain_collider.h"

namespace wh {

void RegisterPhysicsTypes() {
  Registry::Register<Rigidbody>("Rigidbody");
  Registry::Register<BoxCollider>("BoxCollider");
  Registry::Register<SphereCollider>("SphereCollider");
  Registry::Register<CapsuleCollider>("CapsuleCollider");
  Registry::Register<TerrainCollider>("TerrainCollider");
  Registry::Register<ContactLogger>("ContactLogger");
}

}  // namespace wh
