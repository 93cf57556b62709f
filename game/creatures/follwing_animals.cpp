/*
 * Steers an animal at its current target on each physics step, while a routine beside it sets the
 * pace. Once a second cr_Range compares the squared distance with Sqr_Range and writes move_speed,
 * which OnPhysicsStep then uses. When an object tagged "Mother" enters the trigger, TofindMother
 * switches that work off, the target changes, and cr_Arrive waits until the animal is near before
 * it has the mission completed through the task controller.
 */
#include "game/creatures/follwing_animals.h"

#include <glm/gtx/norm.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/physics/collider.h"
#include "game/core/main_conroller.h"
#include "game/creatures/heading.h"
#include "game/missions/task_controller.h"
#include "game/player/player_controller.h"
#include "game/ui/radar.h"

namespace wh {

void FollwingAnimals::Describe(TypeBuilder<FollwingAnimals>& t) {
  t.Field("Sqr_Range", &FollwingAnimals::Sqr_Range)
      .Min(0)
      .Unit("m2")
      .Field("rotation_speed", &FollwingAnimals::rotation_speed)
      .Min(0)
      .Field("anim", &FollwingAnimals::anim)
      .Runtime("move_speed", &FollwingAnimals::move_speed)
      .Runtime("distance", &FollwingAnimals::distance)
      .Runtime("target", &FollwingAnimals::target)
      .Runtime("target_rotation", &FollwingAnimals::target_rotation)
      .Runtime("TofindMother", &FollwingAnimals::TofindMother)
      .Bind("inv_Complete", &FollwingAnimals::inv_Complete);
}

void FollwingAnimals::OnStart() {
  MainConroller* main = MainConroller::Instance();
  PlayerController* player = main ? main->player.Get() : nullptr;
  if (player) {
    target = &player->GetObject();
    move_speed = player->base_speed;
  }
  StartRoutine("cr_Range", cr_Range());
  if (Radar* radar = main ? main->radar.Get() : nullptr) radar->AddToRadar(GetTransform());
}

float FollwingAnimals::SqrDistanceToTarget() {
  Object* t = target.Get();
  // Squared, so it compares directly with Sqr_Range: a result of 9 stands for 3 units. Without a
  // target it is 0, which cr_Range takes as near.
  return t ? glm::distance2(t->GetTransform().Position(), GetTransform().Position()) : 0.0f;
}

Routine FollwingAnimals::cr_Range() {
  for (;;) {
    co_await WaitSeconds{1};
    if (TofindMother) continue;
    distance = SqrDistanceToTarget();
    const bool near = distance <= Sqr_Range;
    if (anim) anim->SetBool("Idle", near);
    // Fetched again on every round, so a changed base speed reaches the animal within about a
    // second.
    PlayerController* player = PlayerController::Instance();
    move_speed = !near && player ? player->base_speed : 0.0f;
  }
}

void FollwingAnimals::OnPhysicsStep() {
  Object* t = target.Get();
  if (!t) return;
  SteerTowards(GetTransform(), t->GetTransform().Position(), target_rotation, rotation_speed, move_speed,
               GetEngine().GetTime().fixed_delta_time);
}

void FollwingAnimals::OnTriggerEnter(Collider& other) {
  // Lets only the first mother through, so cr_Arrive is started once.
  if (TofindMother || !other.GetObject().CompareTag("Mother")) return;
  TofindMother = true;
  target = &other.GetObject();
  StartRoutine("cr_Arrive", cr_Arrive());
}

Routine FollwingAnimals::cr_Arrive() {
  Log::Info("Check");
  if (anim) anim->SetBool("Walk", true);
  // The animal circles its mother at its turning radius; within about that distance it has arrived.
  const float r = rotation_speed > 0 ? move_speed / rotation_speed : 0.0f;
  // With move_speed 4 and rotation_speed 2 the radius is 2, and the wait ends at a squared
  // distance of 5 or less. The added 1 leaves a margin when the radius is 0.
  while (SqrDistanceToTarget() > r * r + 1) {
    Log::Info("Checking");
    co_await NextFrame{};
  }
  co_await NextFrame{};
  CallLater("inv_Complete", 3, [this] { inv_Complete(); });
}

void FollwingAnimals::inv_Complete() {
  Log::Info("inv_Complete");
  MainConroller* main = MainConroller::Instance();
  if (TaskController* tasks = main ? main->task_controller.Get() : nullptr) tasks->CompleteMission();
}

}  // namespace wh
