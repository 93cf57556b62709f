// The win panel (one for the level's mission, one for quests): pauses the game, plays its entry animation,
// counts the earned gold up on screen in real time, then credits it and saves.
#pragma once

#include "engine/animation/animator.h"
#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/ui/text_widget.h"

namespace wh {

class WinScreen : public Component {
 public:
  Ref<TextWidget> money;      // the counted reward
  Ref<TextWidget> mainGold;   // the player's gold after crediting
  Ref<Animator> anim;         // plays "WinScreen", whose clip calls AE_ShowMoney
  Ref<Object> NextLevel;      // the next-level control, hidden on the last level
  float money_anim_time = 1;  // seconds of counting up
  int reward = 0;             // gold of this showing

  static void Describe(TypeBuilder<WinScreen>& t);

  // Asks the host for the end-of-level advertisement, pauses, and opens the panel for `reward`.
  void Show(int reward);
  // The entry animation's event: starts the count-up.
  void AE_ShowMoney();
  // Credits the reward once more, on every call.
  void DoubleReaward();
  void GetDoubleReward() {}

 private:
  Routine cr_MoneyTick();
  void ShowTotal();
};

}  // namespace wh
