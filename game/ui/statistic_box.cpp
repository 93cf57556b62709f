/*
 * Copies the progress in StaticData and the player's current stats into the panel's widgets. Show
 * does all the work in one pass and can be called again to refresh. Each widget is optional: an
 * unset one is skipped and the rest are still filled.
 */
#include "game/ui/statistic_box.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>

#include "engine/core/type_registry.h"
#include "game/core/static_data.h"
#include "game/player/player_controller.h"

namespace wh {

namespace {

void SetText(const Ref<TextWidget>& widget, int value) {
  if (widget) widget->text = std::to_string(value);
}

void ShowIf(const Ref<TextWidget>& widget, bool shown) {
  if (widget) widget->GetObject().SetActive(shown);
}

void SwitchOnFirst(const std::vector<Ref<Object>>& icons, int count) {
  // The count is raised to at least 0 before the cast, since a negative int would turn into a huge
  // size_t. With 5 icons, a count of 8 gives 5 and a count of -1 gives 0.
  const size_t n = std::min(icons.size(), static_cast<size_t>(std::max(count, 0)));
  for (size_t i = 0; i < n; ++i) {
    if (icons[i]) icons[i]->SetActive(true);
  }
}

}  // namespace

void StatisticBox::Describe(TypeBuilder<StatisticBox>& t) {
  t.Field("level", &StatisticBox::level)
      .Field("health", &StatisticBox::health)
      .Field("hunger", &StatisticBox::hunger)
      .Field("energy", &StatisticBox::energy)
      .Field("attack", &StatisticBox::attack)
      .Field("armor", &StatisticBox::armor)
      .Field("regenHp", &StatisticBox::regenHp)
      .Field("herd", &StatisticBox::herd)
      .Field("breed", &StatisticBox::breed)
      .Field("herd_parent", &StatisticBox::herd_parent)
      .Field("herd_width_base", &StatisticBox::herd_width_base)
      .Field("message_herd", &StatisticBox::message_herd)
      .Field("message_breed", &StatisticBox::message_breed)
      .Field("InfoLevlText", &StatisticBox::InfoLevlText)
      .Field("ExpSlider", &StatisticBox::ExpSlider)
      .Bind("Show", &StatisticBox::Show);
}

void StatisticBox::Show() {
  const int player_level = StaticData::PlayerLevel;
  SetText(level, player_level);
  // With no player in the scene the six stat texts keep what they had, while the level, herd and
  // experience below are still filled.
  if (PlayerController* player = PlayerController::Instance()) {
    const PlayerStats& stats = player->Stats();
    SetText(health, stats[StatType::health]);
    SetText(hunger, stats[StatType::hunger]);
    SetText(attack, stats[StatType::damage]);
    SetText(armor, stats[StatType::armor]);
    SetText(regenHp, stats[StatType::regenHp]);
    SetText(energy, stats[StatType::energy]);
  }
  const int allies = StaticData::ally_info.AllyCount();
  const int babies = StaticData::ally_info.ChildCount();
  // Set on every call in both directions, so the message goes away once there is an ally and comes
  // back if the count returns to 0.
  ShowIf(message_herd, allies == 0);
  ShowIf(message_breed, babies == 0);
  // With the default base of 100, 3 allies make the row 300 wide and none make it 0. The width
  // uses the full count, even when it exceeds the icons.
  if (herd_parent) herd_parent->size_delta.x = herd_width_base * static_cast<float>(allies);
  SwitchOnFirst(herd, allies);
  SwitchOnFirst(breed, babies);

  const int needed = StaticData::ExpTotal();  // the table, then 50 more per level beyond it
  if (InfoLevlText) {
    InfoLevlText->text = fmt::format("等级: {0} 经验: {1}/{2}", player_level, StaticData::ExpCurrent, needed);
  }
  // Both numbers are cast first, because integer division would give 0 until the level is
  // complete: 30 of 120 must give 0.25.
  if (ExpSlider) ExpSlider->SetValue(static_cast<float>(StaticData::ExpCurrent) / static_cast<float>(needed));
}

}  // namespace wh
