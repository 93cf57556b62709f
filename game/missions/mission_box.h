// The HUD's mission box: the running task's description, and its progress as "done/required" with a bar.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_widget.h"

namespace wh {

class MissionBox : public Component {
 public:
  Ref<TextWidget> task;      // the description
  Ref<TextWidget> progress;  // "done/required"
  Ref<Slider> sliderComplete;

  static void Describe(TypeBuilder<MissionBox>& t);

  void SetText(const std::string& text);
  // Shows the bar at now / req; a task that requires nothing shows a full bar.
  void SetProgress(int now, int req);
  void HideProgress();
};

}  // namespace wh
