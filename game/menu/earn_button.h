// The menu's gold display with an earn control, which does nothing when pressed; GiveReward (for a
// control or a host message) adds 50 gold that only the next save from elsewhere stores.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/ui/button.h"
#include "engine/ui/text_widget.h"

namespace wh {

class EarnButton : public Component {
 public:
  Ref<TextWidget> moneyText;
  Ref<Button> earnButton;

  static void Describe(TypeBuilder<EarnButton>& t);

  void OnActivate() override;
  void GiveReward();
  void ChangeMoneyText(int newVal);
  void NoReward() {}

 private:
  void EarnButtonHandler() {}
};

}  // namespace wh
