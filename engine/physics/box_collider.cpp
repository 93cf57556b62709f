#include "engine/physics/box_collider.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/shape_limits.h"

namespace wh {

void BoxCollider::Describe(TypeBuilder<BoxCollider>& t) {
  t.Inherit<Collider>().Field("size", &BoxCollider::size).Min(0).Unit("m");
}

Aabb BoxCollider::Bounds() const {
  return TransformedBox(GetTransform().LocalToWorld(), center, glm::abs(size) * 0.5f);
}

std::shared_ptr<btCollisionShape> BoxCollider::BuildShape(const glm::vec3& scale) {
  built_size_ = size;
  // A flat box (a spawn area) still needs some thickness for Bullet to hit it.
  glm::vec3 half = glm::max(glm::abs(size * scale) * 0.5f, glm::vec3(kMinShapeExtent));
  auto box = std::make_shared<btBoxShape>(ToBt(half));
  box->setMargin(std::min(kShapeMargin, 0.5f * std::min({half.x, half.y, half.z})));
  return box;
}

}  // namespace wh
