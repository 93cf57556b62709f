#include "game/creatures/motion_speed_smb.h"

#include "engine/animation/animator.h"

namespace wh {
namespace {

const NameId kSpeed("Speed");

}  // namespace

void MotionSpeedSMB::OnStateUpdate(Animator& animator, const AnimatorState&) {
  animator.speed = animator.GetFloat(kSpeed);  // every frame of the state
}

void MotionSpeedSMB::OnStateExit(Animator& animator, const AnimatorState&) { animator.speed = 1; }

}  // namespace wh
