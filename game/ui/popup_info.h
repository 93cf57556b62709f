// The HUD message line (task set, quest, reward, achievement, level-up): shown fully for a while, then
// faded out and hidden. A new message cuts off the one showing.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/ui/text_widget.h"

namespace wh {

class PopupInfo : public Component {
 public:
  Ref<TextWidget> label;
  float show_time = 2;  // seconds fully shown; also where the fade counter starts
  float flash_time =
      1;  // the fade counter is divided by this: the line fades over its last flash_time seconds

  static void Describe(TypeBuilder<PopupInfo>& t);

  void Show(std::string text);

 private:
  Routine cr_Show();
};

}  // namespace wh
