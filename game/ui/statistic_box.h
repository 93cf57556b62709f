// The statistics panel: experience level, the six stat values, the herd and babies owned as icons, and
// the experience towards the next level.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_widget.h"

namespace wh {

class StatisticBox : public Component {
 public:
  Ref<TextWidget> level;
  Ref<TextWidget> health, hunger, energy, attack, armor, regenHp;  // `attack` shows the damage stat
  std::vector<Ref<Object>> herd;                                   // one icon per possible ally
  std::vector<Ref<Object>> breed;                                  // one icon per possible baby
  Ref<RectTransform> herd_parent;                                  // its width follows the number of allies
  float herd_width_base = 100;                                     // width per ally icon
  Ref<TextWidget> message_herd;                                    // shown while there is no ally
  Ref<TextWidget> message_breed;                                   // shown while there is no baby
  Ref<TextWidget> InfoLevlText;
  Ref<Slider> ExpSlider;

  static void Describe(TypeBuilder<StatisticBox>& t);

  void OnStart() override { Show(); }
  // Fills the panel from the progress and the player's stats. Icons are only ever switched on; counts
  // beyond the icons there are switch every icon on.
  void Show();
};

}  // namespace wh
