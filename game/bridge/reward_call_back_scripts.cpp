/*
 * Runs the waiting reward actions from a swapped-out list, so actions may add to the shared one
 * meanwhile.
 */
#include "game/bridge/reward_call_back_scripts.h"

namespace wh {

void RewardCallBackScripts::Invoke() {
  std::vector<Pending> due;
  due.swap(MyRewardCallBack);
  for (Pending& p : due) {
    // An unset owner means none was given, so the action still runs.
    if (!p.owner.IsUnset() && !p.owner) continue;
    p.action();
  }
}

}  // namespace wh
