// The terrain's collider: the ground's height field, the same data the renderer draws.
#pragma once

#include "engine/core/height_field.h"
#include "engine/physics/collider.h"

namespace wh {

// The field's samples are in the object's own space; the object's transform places them. The terrain always
// stands still: it never joins a rigid body. `center` is not used (the field has its own origin).
class TerrainCollider : public Collider {
 public:
  HeightField height_field;

  static void Describe(TypeBuilder<TerrainCollider>& t);
  Aabb Bounds() const override;
  // Reads the heights file and checks the grid (LoadHeights).
  void OnLoad() override;

 protected:
  std::shared_ptr<btCollisionShape> BuildShape(const glm::vec3& scale) override;
  bool ShapeFieldsChanged() const override;
  glm::vec3 ShapeOrigin() const override;
  bool CanMove() const override { return false; }

 private:
  // The lowest and highest sample.
  std::pair<float, float> HeightRange() const;

  HeightField built_;
};

}  // namespace wh
