#include "game/creatures/motion_speed_smb.h"

#include "engine/animation/animator.h"

namespace wh {

void MotionSpeedSMB::OnStateUpdate(Animator& animator, const AnimatorState&) {
  animator.speed = animator.GetFloat("Speed");
}

void MotionSpeedSMB::OnStateExit(Animator& animator, const AnimatorState&) { animator.speed = 1; }

}  // namespace wh
