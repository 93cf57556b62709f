// An animator state callback for attack states: entering the state fires "Method1" on the animator's own
// object, where the animation-event relay turns it into the creature's attack; leaving it clears the
// "DamageTaken" trigger.
#pragma once

#include "engine/animation/animator.h"
#include "engine/animation/state_behaviour.h"

namespace wh {

class NPCAttackSMB : public StateBehaviour {
 public:
  void OnStateEnter(Animator& animator, const AnimatorState&) override { animator.SendEvent("Method1"); }
  void OnStateExit(Animator& animator, const AnimatorState&) override { animator.ResetTrigger("DamageTaken"); }
};

}  // namespace wh
