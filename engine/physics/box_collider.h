// A box collider: an oriented box on its object.
#pragma once

#include "engine/physics/collider.h"

namespace wh {

class BoxCollider : public Collider {
 public:
  glm::vec3 size{1.0f};  // edge lengths in the object's own space

  static void Describe(TypeBuilder<BoxCollider>& t);
  Aabb Bounds() const override;

 protected:
  std::shared_ptr<btCollisionShape> BuildShape(const glm::vec3& scale) override;
  bool ShapeFieldsChanged() const override { return size != built_size_; }

 private:
  glm::vec3 built_size_{0.0f};
};

}  // namespace wh
