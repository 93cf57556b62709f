/*
 * Keeps the gold label in step with StaticData::GoldCurrent, which is the only place the amount is
 * held.
 */
#include "game/menu/earn_button.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "game/core/static_data.h"

namespace wh {

void EarnButton::Describe(TypeBuilder<EarnButton>& t) {
  t.Field("moneyText", &EarnButton::moneyText)
      .Field("earnButton", &EarnButton::earnButton)
      .BindAndReceive("GiveReward", &EarnButton::GiveReward)
      .Bind("ChangeMoneyText", &EarnButton::ChangeMoneyText)
      .Bind("NoReward", &EarnButton::NoReward);
}

void EarnButton::OnActivate() {
  if (earnButton) {
    // Activation can happen repeatedly; without this the handler would be attached again each
    // time.
    earnButton->onClick.RemoveAllListeners();
    earnButton->onClick.AddListener(this, &EarnButton::EarnButtonHandler);
  }
  ChangeMoneyText(0);
}

void EarnButton::GiveReward() {
  Log::Info("GiveReward");
  StaticData::GoldCurrent += 50;
  ChangeMoneyText(0);
}

// The argument is ignored and the label shows the stored total, so the callers' 0 never appears as
// an amount.
void EarnButton::ChangeMoneyText(int) {
  if (moneyText) moneyText->text = std::to_string(StaticData::GoldCurrent);
}

}  // namespace wh
