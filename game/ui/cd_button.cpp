/*
 * Runs the button's cool-down as a routine that blocks the button, drains the overlay frame by
 * frame and then restores both. StartCD is the entry point and restarts a running cool-down in
 * full.
 */
#include "game/ui/cd_button.h"

#include "engine/core/engine.h"
#include "engine/core/type_registry.h"

namespace wh {

void CD_Button::Describe(TypeBuilder<CD_Button>& t) {
  t.Field("button", &CD_Button::button)
      .Required()
      .Help("the button the cool-down blocks")
      .Field("fill", &CD_Button::fill)
      .Required()
      .Help("the overlay that shows the cool-down left")
      .Runtime("time", &CD_Button::time)
      .Bind("StartCD", &CD_Button::StartCD);
}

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
    // With a time of 2 and 0.5 seconds left the fill is 0.25. A time of 0 skips the loop, so this
    // never divides by zero.
    if (fill) fill->fill_amount = t / time;
  }
  if (button) button->interactable = true;
  if (fill) fill->SetEnabled(false);
}

}  // namespace wh
