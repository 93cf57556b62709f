/*
 * Runs the win panel from opening to payout. Show pauses the level and starts the animation, whose
 * event calls AE_ShowMoney; that starts the count-up, and the gold is credited only when the count
 * ends. The field reward carries the amount between these steps.
 */
#include "game/ui/win_screen.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "game/bridge/ad_manager.h"
#include "game/core/main_conroller.h"
#include "game/core/static_data.h"
#include "game/ui/sounder.h"

namespace wh {

void WinScreen::Describe(TypeBuilder<WinScreen>& t) {
  t.Field("money", &WinScreen::money)
      .Field("mainGold", &WinScreen::mainGold)
      .Field("anim", &WinScreen::anim)
      .Field("NextLevel", &WinScreen::NextLevel)
      .Field("money_anim_time", &WinScreen::money_anim_time)
      .Runtime("reward", &WinScreen::reward)
      .Bind("Show", &WinScreen::Show)
      .Bind("DoubleReaward", &WinScreen::DoubleReaward)
      .Bind("GetDoubleReward", &WinScreen::GetDoubleReward)
      .Receive("AE_ShowMoney", &WinScreen::AE_ShowMoney);
}

void WinScreen::Show(int shown_reward) {
  Log::Info("1212323213213");
  ADManager::instance().ShowDie();
  if (MainConroller* level = MainConroller::Instance()) level->Pause();
  if (NextLevel) NextLevel->SetActive(StaticData::MissionLevel < StaticData::MaxLevel());
  GetObject().SetActive(true);
  if (Sounder::Instance) Sounder::Instance->Play("event");
  // Set before the animation starts, since the count-up it triggers reads this field.
  reward = shown_reward;
  if (anim) anim->Play("WinScreen");
}

// Each run of the routine credits the reward, so the clip must raise this event once per showing.
void WinScreen::AE_ShowMoney() { StartRoutine("cr_MoneyTick", cr_MoneyTick()); }

// Real time: the game is paused while the panel shows.
Routine WinScreen::cr_MoneyTick() {
  float t = 0;
  while (t < money_anim_time) {
    // With a reward of 200 and a time of 1 s, the text reads 50 at 0.25 s. A time of 0 skips the
    // loop, so nothing is divided by it.
    if (money)
      money->text = std::to_string(static_cast<int>(t / money_anim_time * static_cast<float>(reward)));
    co_await NextFrame{};
    t += GetEngine().GetTime().unscaled_delta_time;
  }
  // The loop ends before the fraction reaches 1, so the exact amount is written here.
  if (money) money->text = std::to_string(reward);
  StaticData::AddGold(reward);  // saves
  ShowTotal();
}

void WinScreen::DoubleReaward() {
  // The text shows twice the reward but only one more is added, as the count-up credits the first.
  if (money) money->text = std::to_string(2 * reward);
  StaticData::AddGold(reward);
  ShowTotal();
}

void WinScreen::ShowTotal() {
  if (mainGold) mainGold->text = std::to_string(StaticData::GoldCurrent);
}

}  // namespace wh
