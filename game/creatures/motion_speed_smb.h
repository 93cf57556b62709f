// An animator state callback: while its state plays, the animator's playback speed follows the float
// parameter "Speed"; leaving the state puts it back to 1. Walk and attack states of the animals carry it.
#pragma once

#include <optional>

#include "engine/animation/state_behaviour.h"

namespace wh {

class MotionSpeedSMB : public StateBehaviour {
 public:
  void OnStateUpdate(Animator& animator, const AnimatorState& state) override;
  void OnStateExit(Animator& animator, const AnimatorState& state) override;

 private:
  // The "Speed" slot of this behaviour's animator (each animator has its own behaviours), looked up at
  // the first update.
  std::optional<int> speed_;
};

}  // namespace wh
