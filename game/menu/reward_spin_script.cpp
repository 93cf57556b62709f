/*
 * Holds the wheel's shared state: SpinWheel writes the chosen prize number here and
 * RewardSpinUIHandler reads it back with its gold. Activation publishes this component as the
 * instance and initialises the panel.
 */
#include "game/menu/reward_spin_script.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "game/core/static_data.h"
#include "game/menu/reward_spin_ui_handler.h"

namespace wh {

void RewardSpinScript::Describe(TypeBuilder<RewardSpinScript>& t) {
  t.Field("rewardSpinUIHandler", &RewardSpinScript::rewardSpinUIHandler)
      .Field("spinWheelSetup", &RewardSpinScript::spinWheelSetup)
      .Field("delayCheck", &RewardSpinScript::delayCheck)
      .Runtime("itemNumber", &RewardSpinScript::itemNumber)
      .Bind("ApplyReward", &RewardSpinScript::ApplyReward);
}

RewardSpinScript* RewardSpinScript::instance() {
  if (!instance_) instance_ = Engine::Current().FindComponent<RewardSpinScript>(true);
  return instance_.Get();
}

void RewardSpinScript::OnActivate() {
  instance_ = this;
  if (rewardSpinUIHandler) rewardSpinUIHandler->Init();
}

void RewardSpinScript::AddMoney(int count) {
  StaticData::AddGold(count);
  Log::Info("Добавлено {} монет", count);
  // Saved after the gold is added, so that the stored progress includes it.
  StaticData::Save();
}

}  // namespace wh
