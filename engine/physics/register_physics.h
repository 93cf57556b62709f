// Registers the physics module's component types: Rigidbody, the colliders (BoxCollider, SphereCollider,
// CapsuleCollider, TerrainCollider) and ContactLogger.
#pragma once

namespace wh {

void RegisterPhysicsTypes();

}  // namespace wh
