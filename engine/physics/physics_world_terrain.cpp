// The physics world's floor: dynamic bodies that end below the terrain or off its edge are put back on it.
#include <algorithm>

#include "engine/core/height_field.h"
#include "engine/core/log.h"
#include "engine/core/object_path_format.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/physics_world_internals.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/terrain_collider.h"

namespace wh {

using namespace physics_internals;

namespace {

// How far a body's pivot may sink below the surface before it counts as fallen through: deeper than any
// resting contact, shallower than a body's own height.
constexpr float kSinkTolerance = 0.5f;
// Where a body that left the field is put back: this far inside its edge.
constexpr float kEdgeInset = 1.0f;

bool Contains(const HeightField& field, glm::vec3 local) {
  return local.x >= field.origin.x && local.x <= field.origin.x + field.size.x && local.z >= field.origin.z &&
         local.z <= field.origin.z + field.size.y;
}

}  // namespace

const TerrainCollider* PhysicsWorld::TerrainUnder(const glm::vec3& point) const {
  for (const TerrainCollider* terrain : terrains_) {
    const HeightField& field = terrain->height_field;
    if (field.IsValid() && Contains(field, terrain->GetTransform().InverseTransformPoint(point))) {
      return terrain;
    }
  }
  // Off every field: the first one takes it back.
  for (const TerrainCollider* terrain : terrains_) {
    if (terrain->height_field.IsValid()) return terrain;
  }
  return nullptr;
}

void PhysicsWorld::KeepOnTerrain(Rigidbody& b) {
  Transform& t = b.GetTransform();
  const glm::vec3 position = t.Position();
  const TerrainCollider* terrain = TerrainUnder(position);
  if (!terrain || terrain->is_trigger) return;
  const HeightField& field = terrain->height_field;
  const Transform& ground = terrain->GetTransform();
  glm::vec3 local = ground.InverseTransformPoint(position);
  // Off the field the edge's height carries on, so a body resting on something beside the terrain stays
  // and one falling past its edge is caught.
  if (local.y >= HeightAt(field, local.x, local.z) - kSinkTolerance) return;
  const bool outside = !Contains(field, local);

  const float inset_x = std::min(kEdgeInset, field.size.x * 0.5f);
  const float inset_z = std::min(kEdgeInset, field.size.y * 0.5f);
  local.x = std::clamp(local.x, field.origin.x + inset_x, field.origin.x + field.size.x - inset_x);
  local.z = std::clamp(local.z, field.origin.z + inset_z, field.origin.z + field.size.y - inset_z);
  local.y = HeightAt(field, local.x, local.z);
  const glm::vec3 back = ground.TransformPoint(local);
  Log::Info("{} fell {} the terrain at ({:.2f}, {:.2f}, {:.2f}); put back on it at ({:.2f}, {:.2f}, {:.2f})",
            PathOf{b.GetObject()}, outside ? "off the edge of" : "below", position.x, position.y, position.z,
            back.x, back.y, back.z);
  t.SetPosition(back);
  btRigidBody& body = *b.body_;
  body.setWorldTransform(ObjectPose(b.GetObject()) * ToBt(b.offset_position_, b.offset_rotation_));
  body.setInterpolationWorldTransform(body.getWorldTransform());
  body.setLinearVelocity(btVector3(0, 0, 0));
  body.setAngularVelocity(btVector3(0, 0, 0));
  b.pose_stamp_ = PoseStamp(b.GetObject());
  world_->updateSingleAabb(&body);
}

}  // namespace wh
