/*
 * Shows one message at a time on a label, holds it, then fades it and hides its own object. Show
 * restarts the cr_Show routine, which drives the label's alpha from a countdown.
 */
#include "game/ui/popup_info.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"

namespace wh {

void PopupInfo::Describe(TypeBuilder<PopupInfo>& t) {
  t.Field("label", &PopupInfo::label)
      .Required()
      .Help("the text that shows the message")
      .Field("show_time", &PopupInfo::show_time)
      .Min(0)
      .Unit("s")
      .Field("flash_time", &PopupInfo::flash_time)
      .Min(0)
      .Unit("s");
}

void PopupInfo::Show(std::string text) {
  GetObject().SetActive(true);
  // Without this, the previous message's routine would keep fading the label and hide the new
  // message early.
  StopAllRoutines();
  if (label) label->text = std::move(text);
  StartRoutine("cr_Show", cr_Show());
}

Routine PopupInfo::cr_Show() {
  if (label) label->color = glm::vec4(1.0f);
  // The countdown starts only after the wait: with show_time 2 and flash_time 1, the line is held
  // 2 s, stays opaque 1 s more and fades in the last second.
  float t = show_time;
  co_await WaitSeconds{show_time};
  while (t > 0) {
    co_await NextFrame{};
    t -= GetEngine().GetTime().delta_time;
    // Above 1 while t > flash_time: the line stays opaque until its last flash_time seconds.
    if (label) label->color = glm::vec4(1.0f, 1.0f, 1.0f, t / flash_time);
  }
  GetObject().SetActive(false);
}

}  // namespace wh
