// The reward callbacks waiting for the host's report that a rewarded video was watched. Shared by the
// whole program: they wait across scene loads until the next report runs them.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace wh {

class RewardCallBackScripts {
 public:
  struct Pending {
    std::function<void()> action;
    // When set, the action is skipped if this component no longer exists by the time the report
    // arrives (a scene load ended it), so that the action never touches a destroyed component.
    Ref<Component> owner;
  };

  RewardCallBackScripts() = delete;

  // Runs every pending action once, in the order added, then forgets them. Actions added while they
  // run wait for the next report.
  static void Invoke();

  static inline std::vector<Pending> MyRewardCallBack;
};

}  // namespace wh
