// A capsule collider: a cylinder with round ends along one of the object's axes.
#pragma once

#include "engine/physics/collider.h"

namespace wh {

enum class CapsuleAxis { X, Y, Z };
template <>
struct EnumNames<CapsuleAxis> {
  static constexpr std::pair<CapsuleAxis, const char*> values[] = {
      {CapsuleAxis::X, "X"}, {CapsuleAxis::Y, "Y"}, {CapsuleAxis::Z, "Z"}};
};

// Scaling stretches the height with the scale along the axis and the radius with the larger of the other two;
// the height never drops below the diameter.
class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;  // end to end, round ends included
  CapsuleAxis direction = CapsuleAxis::Y;

  static void Describe(TypeBuilder<CapsuleCollider>& t);
  Aabb Bounds() const override;

  // The world segment joining the centres of the round ends, and the world radius, as the transform is now.
  struct WorldSegment {
    glm::vec3 a, b;
    float radius;
  };
  WorldSegment Segment() const;

 protected:
  std::shared_ptr<btCollisionShape> BuildShape(const glm::vec3& scale) override;
  bool ShapeFieldsChanged() const override {
    return radius != built_radius_ || height != built_height_ || direction != built_direction_;
  }

 private:
  struct Dimensions {
    float radius, half_segment;  // world units; the segment joins the centres of the round ends
  };
  Dimensions WorldDimensions(const glm::vec3& scale) const;

  float built_radius_ = -1;
  float built_height_ = -1;
  CapsuleAxis built_direction_ = CapsuleAxis::Y;
};

}  // namespace wh
