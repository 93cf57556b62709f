// One numbered button of the level select. Set names it after its level and attaches the entry check: a
// level at most the highest unlocked one, or one opened by a watched video, starts; any other only logs.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/ui/button.h"
#include "engine/ui/text_widget.h"

namespace wh {

class LvlButton : public Component {
 public:
  Ref<TextWidget> lvlText;
  int lvl = 1;
  Ref<Button> btn;

  static void Describe(TypeBuilder<LvlButton>& t);

  // Makes this the button of `level`: its object's name and label become the number.
  void Set(int level);

 private:
  void EntryCheck();
};

}  // namespace wh
