/*
 * Sizes a sphere's world bounds and its Bullet shape by one rule, the absolute radius times the
 * largest absolute scale, and remembers the radius last built so that an edit shows.
 */
#include "engine/physics/sphere_collider.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/shape_limits.h"

namespace wh {
namespace {

float MaxAbs(const glm::vec3& v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

}  // namespace

void SphereCollider::Describe(TypeBuilder<SphereCollider>& t) {
  t.Inherit<Collider>().Field("radius", &SphereCollider::radius).Min(0).Unit("m");
}

float SphereCollider::WorldRadius() const { return std::abs(radius) * MaxAbs(GetTransform().LossyScale()); }

Aabb SphereCollider::Bounds() const {
  glm::vec3 c = GetTransform().TransformPoint(center);
  float r = WorldRadius();
  return {c - glm::vec3(r), c + glm::vec3(r)};
}

std::shared_ptr<btCollisionShape> SphereCollider::BuildShape(const glm::vec3& scale) {
  built_radius_ = radius;
  // Radius 0.5 at scale (1, -3, 2) gives 1.5; a zero radius gives kMinShapeExtent.
  return std::make_shared<btSphereShape>(std::max(std::abs(radius) * MaxAbs(scale), kMinShapeExtent));
}

}  // namespace wh
