/*
 * Sells stat levels for gold and shows the result. Init pairs each stat with its row, Show redraws
 * from StaticData, and IncreaseStat checks a purchase, applies it, saves it and calls Show again.
 * Gold and levels live in StaticData, so the panel holds no copy that could go stale.
 */
#include "game/ui/upgrade_box.h"

#include <iterator>
#include <string>

#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "game/core/static_data.h"
#include "game/player/player_controller.h"

namespace wh {

void UpgradeBox::Describe(TypeBuilder<UpgradeBox>& t) {
  t.Field("health", &UpgradeBox::health)
      .Field("hunger", &UpgradeBox::hunger)
      .Field("energy", &UpgradeBox::energy)
      .Field("damage", &UpgradeBox::damage)
      .Field("armor", &UpgradeBox::armor)
      .Field("regenHp", &UpgradeBox::regenHp)
      .Field("gold", &UpgradeBox::gold)
      .Field("mainGold", &UpgradeBox::mainGold)
      .Field("crit", &UpgradeBox::crit)
      .Field("crit_locked", &UpgradeBox::crit_locked)
      .Field("crit_unlocked", &UpgradeBox::crit_unlocked)
      .Bind("Show", &UpgradeBox::Show)
      .Bind("IncreaseStat", &UpgradeBox::IncreaseStat);
}

void UpgradeBox::Init() {
  // The pairs copy the row references as they are now; if a row field is changed later, Init must
  // run again for Show to use it.
  items = {{StatType::health, health}, {StatType::hunger, hunger}, {StatType::energy, energy},
           {StatType::damage, damage}, {StatType::armor, armor},   {StatType::regenHp, regenHp}};
  Show();
}

void UpgradeBox::Show() {
  const std::string owned = std::to_string(StaticData::GoldCurrent);
  if (gold) gold->text = owned;
  if (mainGold) mainGold->text = owned;
  for (const auto& [type, item] : items) {
    if (!item) continue;
    const int level = StaticData::StatLevels[type];
    // The cast makes this a float division: level 5 gives about 0.45, and level 11 gives exactly
    // 1, the value by which the row recognises the last level.
    item->SetValue(static_cast<float>(level) / kMaxStatLevel, StaticData::GetUpgradePrice(type),
                   StaticData::GetStatValueNext(type));
  }
  // Level 20 still shows the locked sprite; 21 is the first to show the unlocked one.
  if (crit) crit->sprite = StaticData::PlayerLevel <= 20 ? crit_locked : crit_unlocked;
}

void UpgradeBox::IncreaseStat(int s_type) {
  // The number comes from outside, so it is checked before it is cast and used to look up a level.
  if (s_type < 0 || s_type >= static_cast<int>(std::size(kAllStats))) {
    Log::Info("IncreaseStat: {} is not a stat", s_type);
    return;
  }
  const auto type = static_cast<StatType>(s_type);
  // Only the hidden buy control keeps a stat from passing its last level; a call that still comes (the
  // console, a key) must not raise it past the price list.
  if (StaticData::StatLevels[type] >= kMaxStatLevel) {
    Log::Info("IncreaseStat: stat {} is at its last level", s_type);
    return;
  }
  const int price = StaticData::GetUpgradePrice(type);
  // Gold equal to the price is enough: 100 gold buys a level priced at 100 and leaves 0.
  if (StaticData::GoldCurrent < price) {
    Log::Info("not");
    return;
  }
  StaticData::GoldCurrent -= price;
  // The level rises before the player is told of it, and the save comes after both changes, so the
  // gold spent and the level gained are stored together.
  StaticData::StatLevels[type] += 1;
  if (PlayerController* player = PlayerController::Instance()) player->StatIncreased(type);
  StaticData::Save();
  Show();
}

}  // namespace wh
