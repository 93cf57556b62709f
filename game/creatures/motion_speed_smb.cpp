/*
 * Looks up the "Speed" slot once and copies its value at each update; the exit writes 1 whatever
 * the speed was before.
 */
#include "game/creatures/motion_speed_smb.h"

#include "engine/animation/animator.h"

namespace wh {

void MotionSpeedSMB::OnStateUpdate(Animator& animator, const AnimatorState&) {
  if (!speed_) speed_ = animator.ParameterId("Speed", ParameterType::Float);
  animator.speed = animator.GetFloat(*speed_);  // every frame of the state
}

void MotionSpeedSMB::OnStateExit(Animator& animator, const AnimatorState&) { animator.speed = 1; }

}  // namespace wh
