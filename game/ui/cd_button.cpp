#include "game/ui/cd_button.h"

#include "engine/core/engine.h"

namespace wh {

void CD_Button::StartCD() {
  // A second cool-down replaces the first, so the button cannot come back early when the first ends.
  StopRoutine("cr_Timer");
  StartRoutine("cr_Timer", cr_Timer());
}

Routine CD_Button::cr_Timer() {
  if (button) button->interactable = false;
  if (fill) {
    fill->SetEnabled(true);
    fill->fill_amount = 1;
  }
  float t = time;
  while (t > 0) {
    co_await NextFrame{};
    t -= GetEngine().GetTime().delta_time;
    if (fill) fill->fill_amount = t / time;
  }
  if (button) button->interactable = true;
  if (fill) fill->SetEnabled(false);
}

}  // namespace wh
