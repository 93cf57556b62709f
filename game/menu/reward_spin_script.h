// The reward wheel's prize table and the prize last chosen; credits the gold a spin won.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "game/menu/spin_wheel_setup.h"

namespace wh {

class RewardSpinUIHandler;

class RewardSpinScript : public Component {
 public:
  Ref<RewardSpinUIHandler> rewardSpinUIHandler;
  SpinWheelSetup spinWheelSetup;
  int itemNumber = 0;  // the prize last chosen
  float delayCheck = 1;

  static void Describe(TypeBuilder<RewardSpinScript>& t);

  // The enabled one, else the first in the scene.
  static RewardSpinScript* instance();

  void OnActivate() override;
  void OnDeactivate() override { StopAllRoutines(); }

  int rewardCount() const { return spinWheelSetup.GetReward(itemNumber); }
  // Adds the gold through the progress store and saves.
  void AddMoney(int count);
  void ApplyReward() {}

 private:
  static inline Ref<RewardSpinScript> instance_;
};

}  // namespace wh
