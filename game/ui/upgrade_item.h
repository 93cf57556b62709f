// One row of the upgrade panel: the next level's gain and price of one stat, and its buy control, which
// the scene binds to the panel's IncreaseStat with this row's stat.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_widget.h"

namespace wh {

class UpgradeItem : public Component {
 public:
  Ref<Slider> slider;  // shows how far the stat is upgraded
  Ref<TextWidget> price_label;
  Ref<Object> button;  // the buy control, hidden at the last level
  Ref<TextWidget> UpgradeText;

  static void Describe(TypeBuilder<UpgradeItem>& t);

  // `percentage` is the level over the last level: exactly 1 at the last one, which hides the buy control
  // and shows "最大值" instead of "+" and the gain `value`. The price shows in both cases.
  void SetValue(float percentage, int price, int value);
};

}  // namespace wh
