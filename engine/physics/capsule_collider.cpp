/*
 * Turns a capsule's radius, height and axis into world-space sizes, for bounds and for Bullet.
 * WorldDimensions holds the one sizing rule; Segment, and through it Bounds, and BuildShape all
 * use it, so they agree for the same scale.
 */
#include "engine/physics/capsule_collider.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/shape_limits.h"

namespace wh {

void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& t) {
  t.Inherit<Collider>()
      .Field("radius", &CapsuleCollider::radius)
      .Min(0)
      .Unit("m")
      .Field("height", &CapsuleCollider::height)
      .Min(0)
      .Unit("m")
      .Field("direction", &CapsuleCollider::direction);
}

namespace {

// Data may give the axis as a number: anything out of range reads as Y.
int AxisIndex(CapsuleAxis direction) {
  int axis = static_cast<int>(direction);
  return axis >= 0 && axis <= 2 ? axis : 1;
}

}  // namespace

// The radius grows with the larger scale across the axis, the height with the scale along it.
// Radius 0.5 and height 2 on Y at scale (1, 2, 3) give r = 1.5, half height 2 and half segment
// 0.5. Height includes the caps; one below twice the radius is raised to it, leaving a sphere with
// half segment 0.
CapsuleCollider::Dimensions CapsuleCollider::WorldDimensions(const glm::vec3& scale) const {
  int axis = AxisIndex(direction);
  glm::vec3 s = glm::abs(scale);
  float r = std::max(std::abs(radius) * std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]), kMinShapeExtent);
  float half_height = std::max(std::abs(height) * s[axis] * 0.5f, r);
  return {r, half_height - r};
}

CapsuleCollider::WorldSegment CapsuleCollider::Segment() const {
  const Transform& t = GetTransform();
  Dimensions d = WorldDimensions(t.LossyScale());
  glm::vec3 axis(0.0f);
  axis[AxisIndex(direction)] = 1.0f;
  glm::vec3 c = t.TransformPoint(center);
  // Only rotated, as half_segment already contains the scale.
  glm::vec3 along = t.Rotation() * axis * d.half_segment;
  return {c - along, c + along, d.radius};
}

Aabb CapsuleCollider::Bounds() const {
  WorldSegment s = Segment();
  // Either end may be the lower one on an axis, hence min and max of both before adding the
  // radius.
  return {glm::min(s.a, s.b) - glm::vec3(s.radius), glm::max(s.a, s.b) + glm::vec3(s.radius)};
}

std::shared_ptr<btCollisionShape> CapsuleCollider::BuildShape(const glm::vec3& scale) {
  built_radius_ = radius;
  built_height_ = height;
  built_direction_ = direction;
  Dimensions d = WorldDimensions(scale);
  // Bullet wants the distance between the cap centres, not the full height: a half segment of 0.5
  // is passed as 1. The default case is Y.
  switch (AxisIndex(direction)) {
    case 0:
      return std::make_shared<btCapsuleShapeX>(d.radius, 2.0f * d.half_segment);
    case 2:
      return std::make_shared<btCapsuleShapeZ>(d.radius, 2.0f * d.half_segment);
    default:
      return std::make_shared<btCapsuleShape>(d.radius, 2.0f * d.half_segment);
  }
}

}  // namespace wh
