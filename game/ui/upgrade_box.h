// The upgrade panel of the level: one row per stat with the next level's gain and price, the gold the
// player owns, and the purchase that spends gold on one level of a stat (levels 1 to 11).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/ui/image_widget.h"
#include "engine/ui/text_widget.h"
#include "game/core/types.h"
#include "game/ui/upgrade_item.h"

namespace wh {

class UpgradeBox : public Component {
 public:
  static constexpr int kMaxStatLevel = 11;  // the price list's length

  Ref<UpgradeItem> health, hunger, energy, damage, armor, regenHp;
  Ref<TextWidget> gold;      // in the panel
  Ref<TextWidget> mainGold;  // in the HUD
  Ref<ImageWidget> crit;     // its look follows the experience level
  std::string crit_locked, crit_unlocked;
  std::vector<std::pair<StatType, Ref<UpgradeItem>>> items;

  static void Describe(TypeBuilder<UpgradeBox>& t);

  void OnCreate() override { Init(); }
  void Init();
  // Refreshes every row and both gold texts.
  void Show();
  // Buys one level of stat `s_type` (a StatType number): refused, with a log line and nothing spent, for
  // too little gold, a stat at its last level or a number that names no stat.
  void IncreaseStat(int s_type);
};

}  // namespace wh
