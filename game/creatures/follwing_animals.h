// A young animal that follows the player and, once it has found its mother (an object tagged "Mother"
// entering its trigger), heads for her and completes the running mission when it has reached her.
#pragma once

#include <glm/gtc/quaternion.hpp>

#include "engine/animation/animator.h"
#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/object.h"

namespace wh {

class FollwingAnimals : public Component {
 public:
  float Sqr_Range = 0;       // squared units: within it of its target the animal stands still
  float rotation_speed = 2;  // share of the remaining turn taken per second
  float move_speed = 0;      // units per second: the player's base speed while following, else 0
  float distance = 0;        // squared units: last measured distance to the target
  Ref<Animator> anim;        // bools "Idle" and "Walk"
  Ref<Object> target;        // the player, later the mother
  glm::quat target_rotation{1.0f, 0.0f, 0.0f, 0.0f};
  bool TofindMother = false;  // the mother has been found

  static void Describe(TypeBuilder<FollwingAnimals>& t);

  // Follows the player and registers itself with the level's radar.
  void OnStart() override;
  void OnPhysicsStep() override;
  void OnTriggerEnter(Collider& other) override;

  // Completes the running mission.
  void inv_Complete();

 private:
  Routine cr_Range();
  Routine cr_Arrive();
  float SqrDistanceToTarget();
};

}  // namespace wh
