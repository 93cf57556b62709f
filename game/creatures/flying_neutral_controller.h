// The centre of a circling flight: moves its bird round the centre at the centre's height, the distance
// sweeping between an inner and an outer radius. The radii come from marker children of the first
// controller that started, which every other controller shares.
#pragma once

#include <glm/glm.hpp>
#include <utility>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/sphere_collider.h"

namespace wh {

class FlyingNeutralController : public Component {
 public:
  enum class Direction { CounterClockwise = 0, Clockwise = 1 };

  // The first controller that started; its markers serve every controller.
  static inline Ref<FlyingNeutralController> instance;

  Direction FlyingDirection = Direction::CounterClockwise;
  Ref<Object> Bird;               // the object that flies
  float FlySpeed = 0.01f;         // units of distance from the centre per physics step
  float RotationSpeed = 1;        // degrees of angle per physics step
  glm::vec3 TargetPoint{0.0f};    // the marker "TargetPoint"'s position (kept, not used further)
  bool isLeft = true;             // the distance is shrinking towards the inner radius
  Ref<SphereCollider> RangeMin;   // marker "RangeMin": its radius is the inner distance
  Ref<SphereCollider> RangeMax;   // marker "RangeMax": its radius is the outer distance
  Ref<BoxCollider> HeightLimits;  // marker "HeightLimits" (kept, not used further)
  float CurrentAngle = 0;         // degrees, 0 up to 360
  float CurrentDistanceFromCenter = 0;
  glm::vec3 CurrentPosition{0.0f};  // the bird's offset from the centre, y always 0

  static void Describe(TypeBuilder<FlyingNeutralController>& t);

  // Takes the markers, a random angle and distance, and places the bird.
  void OnStart() override;
  // Moves the distance (or turns its sweep round), the angle, and the bird.
  void OnPhysicsStep() override;

  bool Flying() const { return flying; }

 private:
  void PlaceBird();

  bool flying = false;  // the markers were found
};

template <>
struct EnumNames<FlyingNeutralController::Direction> {
  static constexpr std::pair<FlyingNeutralController::Direction, const char*> values[] = {
      {FlyingNeutralController::Direction::CounterClockwise, "CounterClockwise"},
      {FlyingNeutralController::Direction::Clockwise, "Clockwise"},
  };
};

}  // namespace wh
