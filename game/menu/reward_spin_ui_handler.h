// The reward wheel's panel: the control that opens it, the spin control, the win and lose popups, the
// close control (first the popup, then the panel) and the gold text.
#pragma once

#include <array>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/text_widget.h"

namespace wh {

class RewardSpinUIHandler : public Component {
 public:
  Ref<Button> spinWheelBtn;
  Ref<TextWidget> moneyText;
  Ref<Button> spinBtn;
  Ref<Object> panel;
  Ref<Object> popupWin, popupLose;
  Ref<TextWidget> textTitle, textCount;
  // The win popup's title with {0} for the gold: index 0 for prize 0, index 1 for every other prize.
  std::array<std::string, 2> formatTitle;
  Ref<AudioSource> soundCoins;
  Ref<Button> closeButton;
  bool spined = false;  // a spin is running

  static void Describe(TypeBuilder<RewardSpinUIHandler>& t);

  // The enabled one, else the first in the scene.
  static RewardSpinUIHandler* instance();

  void OnActivate() override;
  void OnDeactivate() override;

  // Shows the gold and attaches the open and spin listeners (once each, however often it runs).
  void Init();
  // Opens the panel for a new spin.
  void InitSpin();
  // One spin per visit of the menu: the spin control stays off until the menu loads again.
  void OnClickSpin();
  void ActivateSpin();
  void OnCloseClick() { SetActive(false); }
  // Shows the panel; hiding closes a shown popup first, and the panel only when none is shown.
  void SetActive(bool active);
  void SpinCompleted();
  // Shows the win popup for prize `idItem` paying `count`, or the lose popup for nothing.
  void SetReward(int idItem, int count);
  void AddMoney(int count);

 private:
  void ShowGold();

  static inline Ref<RewardSpinUIHandler> instance_;
};

}  // namespace wh
