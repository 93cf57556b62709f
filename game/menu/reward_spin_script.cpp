#include "game/menu/reward_spin_script.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/core/static_data.h"
#include "game/menu/reward_spin_ui_handler.h"

namespace wh {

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
  StaticData::Save();
}

}  // namespace wh
