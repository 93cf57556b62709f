// A sphere collider. A scaled object keeps it round: its largest scale sets the radius.
#pragma once

#include "engine/physics/collider.h"

namespace wh {

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;

  static void Describe(TypeBuilder<SphereCollider>& t);
  Aabb Bounds() const override;
  // The radius in world units.
  float WorldRadius() const;

 protected:
  std::shared_ptr<btCollisionShape> BuildShape(const glm::vec3& scale) override;
  bool ShapeFieldsChanged() const override { return radius != built_radius_; }

 private:
  float built_radius_ = -1;
};

}  // namespace wh
