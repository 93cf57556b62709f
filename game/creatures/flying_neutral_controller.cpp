/*
 * Flies a bird round this component's object on a circle whose radius sweeps in and out between
 * two marker spheres. OnStart finds the markers, draws a starting angle and radius and sets
 * flying, without which OnPhysicsStep does nothing. Each physics step then changes the radius and
 * the angle, and PlaceBird turns the two into a position.
 */
#include "game/creatures/flying_neutral_controller.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "game/creatures/ambient_random.h"

namespace wh {

void FlyingNeutralController::Describe(TypeBuilder<FlyingNeutralController>& t) {
  t.Field("FlyingDirection", &FlyingNeutralController::FlyingDirection)
      .Field("Bird", &FlyingNeutralController::Bird)
      .Required()
      .Field("FlySpeed", &FlyingNeutralController::FlySpeed)
      .Min(0)
      .Field("RotationSpeed", &FlyingNeutralController::RotationSpeed)
      .Unit("deg")
      .Runtime("TargetPoint", &FlyingNeutralController::TargetPoint)
      .Runtime("isLeft", &FlyingNeutralController::isLeft)
      .Runtime("RangeMin", &FlyingNeutralController::RangeMin)
      .Runtime("RangeMax", &FlyingNeutralController::RangeMax)
      .Runtime("HeightLimits", &FlyingNeutralController::HeightLimits)
      .Runtime("CurrentAngle", &FlyingNeutralController::CurrentAngle)
      .Runtime("CurrentDistanceFromCenter", &FlyingNeutralController::CurrentDistanceFromCenter)
      .Runtime("CurrentPosition", &FlyingNeutralController::CurrentPosition)
      .Runtime("flying", &FlyingNeutralController::flying);
}

void FlyingNeutralController::OnStart() {
  // The markers are looked up under the object of `instance`, which is this component only if none
  // was set before; the circle's centre is still this component's own object.
  if (!instance) instance = this;
  Object& markers = instance->GetObject();
  Object* target = markers.Find("TargetPoint");
  Object* range_min = markers.Find("RangeMin");
  Object* range_max = markers.Find("RangeMax");
  Object* height = markers.Find("HeightLimits");
  RangeMin = range_min ? range_min->GetComponent<SphereCollider>() : nullptr;
  RangeMax = range_max ? range_max->GetComponent<SphereCollider>() : nullptr;
  HeightLimits = height ? height->GetComponent<BoxCollider>() : nullptr;
  if (!target || !RangeMin || !RangeMax || !HeightLimits) {
    Log::Info(
        "FlyingNeutralController on {}: {} needs the children TargetPoint, RangeMin and RangeMax (sphere "
        "colliders) and HeightLimits (a box collider); this bird does not fly",
        GetObject().Path(), markers.Path());
    return;
  }
  TargetPoint = target->GetTransform().Position();
  Random& random = AmbientRandom();
  CurrentAngle = static_cast<float>(random.Range(0, 359));
  // With radii 5 and 8 the draw adds 0 to 3, so the bird starts between the two spheres.
  CurrentDistanceFromCenter = RangeMin->radius + random.Range(0.0f, RangeMax->radius - RangeMin->radius);
  flying = true;
  PlaceBird();
}

void FlyingNeutralController::OnPhysicsStep() {
  if (!flying || !RangeMin || !RangeMax) return;
  // One step either moves the distance or turns the sweep round.
  if (isLeft) {
    // The limit is tested before the move, so the radius can pass it by less than one FlySpeed:
    // with a minimum of 5 and a speed of 0.2, 5.1 becomes 4.9 and the next step turns the sweep
    // round. FlySpeed is a distance per physics step, not per second.
    if (CurrentDistanceFromCenter > RangeMin->radius) {
      CurrentDistanceFromCenter -= FlySpeed;
    } else {
      isLeft = false;
    }
  } else {
    if (CurrentDistanceFromCenter < RangeMax->radius) {
      CurrentDistanceFromCenter += FlySpeed;
    } else {
      isLeft = true;
    }
  }
  CurrentAngle += FlyingDirection == Direction::CounterClockwise ? -RotationSpeed : RotationSpeed;
  // Wraps the angle after the step: 1 - 3 = -2 becomes 358, while reaching 360 starts again from
  // 0.
  if (CurrentAngle < 0) {
    CurrentAngle += 360;
  } else if (CurrentAngle >= 360) {
    CurrentAngle = 0;
  }
  PlaceBird();
}

void FlyingNeutralController::PlaceBird() {
  Object* bird = Bird.Get();
  // Without a bird nothing is placed, though the angle and radius keep advancing.
  if (!bird) return;
  const float a = glm::radians(CurrentAngle);
  // An offset from the centre in the horizontal plane: angle 90 and distance 5 give about (0, 0,
  // 5).
  CurrentPosition =
      glm::vec3(std::cos(a) * CurrentDistanceFromCenter, 0, std::sin(a) * CurrentDistanceFromCenter);
  const glm::vec3 next = GetTransform().Position() + CurrentPosition;
  Transform& t = bird->GetTransform();
  // Must come before the move: the bird looks from its old place to the next one and so faces
  // along its path. Once moved, it would be looking at its own position, which gives no direction.
  t.LookAt(next);
  t.SetPosition(next);
}

}  // namespace wh
