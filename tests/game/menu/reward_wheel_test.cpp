// The reward wheel: the weighted prize choice, the easing curves, and a whole spin in the real menu
// scene, from the spin control to the popup and the gold credited and saved.
#include <cmath>
#include <string>

#include "engine/ui/text_widget.h"
#include "game/menu/animation_curve.h"
#include "game/menu/earn_button.h"
#include "game/menu/reward_spin_script.h"
#include "game/menu/reward_spin_ui_handler.h"
#include "game/menu/spin_wheel.h"
#include "menu_fixture.h"

namespace wh::testing {
namespace {

// Tests the weighted choice and the easing curve on plain values first, then whole spins in the
// loaded menu scene. The scene tests share a fixture that opens the wheel panel and holds the
// scene's script, handler and wheel. A spin test fixes the outcome with Rig before it clicks the
// spin control, runs frames until the wheel stops, and then compares popup, log and gold. Gold
// starts at 200, so an expected balance is 200 plus what was won.
SpinWheelSetup Weights(std::initializer_list<int> chances) {
  SpinWheelSetup setup;
  for (int chance : chances) setup.rewardsList.push_back({10, chance});
  return setup;
}

TEST(SpinWheelSetupTest, AWeightsShareOfTheDrawPicksItsPrize) {
  const SpinWheelSetup setup = Weights({5, 0, 3});
  // The weights sum to 8: draws 0 to 4 fall to index 0, and 5 to 7 pass over the empty weight to
  // index 2.
  for (int r = 0; r < 8; ++r) EXPECT_EQ(setup.ItemAt(r), r < 5 ? 0 : 2) << "r = " << r;
  EXPECT_EQ(setup.GetTotalChanceSum(), 8);

  // The fixed seed repeats the same draws in each run. Shares of 5/8 and 3/8 make about 500 and
  // 300 of the 800 picks.
  Random random(3);
  int picked[3] = {};
  for (int i = 0; i < 800; ++i) picked[setup.GetRandItem(random)]++;
  EXPECT_EQ(picked[1], 0) << "a weight of 0 is never chosen";
  EXPECT_GT(picked[0], picked[2]);

  EXPECT_EQ(Weights({0, 0}).GetRandItem(random), 0) << "no weight at all";
  EXPECT_EQ(SpinWheelSetup{}.GetRandItem(random), 0) << "no prizes";
  // Added as it stands, -4 would bring the sum to -2; counted as 0 it leaves a sum of 2, and draw
  // 0 lands on index 1.
  EXPECT_EQ(Weights({-4, 2}).ItemAt(0), 1) << "a negative weight counts as none";
  SpinWheelSetup uniform = Weights({0, 0, 1});
  // Without chances the weights 0, 0, 1 no longer matter: about 100 of 300 picks go to each prize,
  // and the bound of 50 leaves room for chance.
  uniform.useChances = false;
  int uniform_picked[3] = {};
  for (int i = 0; i < 300; ++i) uniform_picked[uniform.GetRandItem(random)]++;
  for (int count : uniform_picked) EXPECT_GT(count, 50);
}

TEST(SpinWheelSetupTest, ThePrizesGoldIsReadWithItsIndexClamped) {
  SpinWheelSetup setup;
  setup.rewardsList = {{100, 1}, {0, 1}, {300, 1}};
  // -5 is clamped to the first prize and 9 to the last, index 2; an empty list has no index to
  // clamp to and gives 0.
  EXPECT_EQ(setup.GetReward(-5), 100);
  EXPECT_EQ(setup.GetReward(1), 0);
  EXPECT_EQ(setup.GetReward(9), 300);
  EXPECT_EQ(SpinWheelSetup{}.GetReward(0), 0);
}

TEST(AnimationCurveTest, KeysAreMetAndHeldBeyondTheEnds) {
  AnimationCurve ease{{{0, 0, 2}, {1, 1, 0}}};
  EXPECT_EQ(ease.Evaluate(-1), 0);
  EXPECT_EQ(ease.Evaluate(0), 0);
  EXPECT_EQ(ease.Evaluate(1), 1);
  EXPECT_EQ(ease.Evaluate(3), 1);
  EXPECT_GT(ease.Evaluate(0.5f), 0.5f) << "fast at first, slow at the end";
  // Three keys make the curve find the right segment by time: 1 lies between the keys at 0 and 2,
  // not between those at 2 and 3.
  AnimationCurve line{{{0, 0, 1}, {2, 4, 1}, {3, 4, 0}}};
  EXPECT_NEAR(line.Evaluate(1), 2.0f, 1e-5);  // halfway between keys of value 0 and 4 with equal slopes
  EXPECT_EQ(AnimationCurve{}.Evaluate(0.3f), 0);
}

class RewardWheelTest : public MenuSceneTest {
 protected:
  void SetUp() override {
    LoadMenu();
    script = RewardSpinScript::instance();
    handler = RewardSpinUIHandler::instance();
    wheel = SpinWheel::instance();
    // The pointers belong to the scene just loaded, so they are fetched after LoadMenu and checked
    // before a test uses them.
    ASSERT_TRUE(script && handler && wheel);
    ASSERT_TRUE(Click("Menu/WheelButton"));
    engine.RunFrame(kFrame);  // the wheel starts
  }
  // Only prize `id` can come up.
  void Rig(int id) {
    // The weights then sum to 1, so a single draw value is left and it belongs to `id`. This has
    // to happen before the spin starts, because the start makes the choice.
    for (size_t i = 0; i < script->spinWheelSetup.rewardsList.size(); ++i)
      script->spinWheelSetup.rewardsList[i].chance = static_cast<int>(i) == id ? 1 : 0;
  }
  // Frames of `seconds` until the wheel stops; the number of frames it took.
  int SpinToTheEnd(float seconds) {
    int frames = 0;
    // The cap ends the loop if the wheel does not stop, so a failure shows up in the checks
    // instead of as a hang.
    while (wheel->spinning && frames < 10000) {
      engine.RunFrame(seconds);
      ++frames;
    }
    return frames;
  }
  bool Shown(const std::string& path) { return Find(path).ActiveSelf(); }

  RewardSpinScript* script = nullptr;
  RewardSpinUIHandler* handler = nullptr;
  SpinWheel* wheel = nullptr;
};

TEST_F(RewardWheelTest, ASpinStopsOnItsPrizeCreditsItAndSavesEvenWhileTimeStandsStill) {
  ASSERT_EQ(script->spinWheelSetup.rewardsList.size(), 8u);
  // 360 degrees shared by 8 prizes.
  EXPECT_EQ(wheel->anglePerItem, 45);
  Rig(3);
  const int prize = script->spinWheelSetup.rewardsList[3].count;
  ASSERT_GT(prize, 0);
  engine.GetTime().time_scale = 0;  // the wheel runs on unscaled time
  ASSERT_TRUE(Click("Wheel/Panel/Spin"));
  EXPECT_TRUE(log->Contains("Spinn"));
  EXPECT_FALSE(Find("Wheel/Panel/Spin").GetComponent<Button>()->interactable) << "one spin per menu visit";
  EXPECT_FALSE(Click("Wheel/Panel/Close")) << "no closing during the spin";
  ASSERT_TRUE(wheel->spinning);

  // One unit of randomTime lasts 5 seconds: a value of 2 would mean 10 seconds, or 200 frames of
  // 0.05.
  const float duration = 5.0f * static_cast<float>(wheel->randomTime);
  const int frames = SpinToTheEnd(0.05f);
  // Frames are whole, so the counted time may differ from the duration by one frame.
  EXPECT_NEAR(frames * 0.05f, duration, 0.051f);
  // Prize 3 sits at 135 degrees and the rest is added turning. The angle is read back within one
  // turn, hence the fmod below.
  const float target = 3 * 45 + script->spinWheelSetup.speed * wheel->randomTime * 360;
  EXPECT_NEAR(wheel->GetTransform().LocalEulerAngles().z, std::fmod(target, 360.0f), 0.01f)
      << "prize 3 under the pointer";

  EXPECT_EQ(StaticData::GoldCurrent, 200 + prize);
  EXPECT_EQ(prefs->GetInt("GoldCurrent"), 200 + prize);
  // The log names the prize by its index counted from 0, so 3 is the fourth entry.
  EXPECT_TRUE(log->Contains("Вы выйграли приз №3: " + std::to_string(prize)));
  EXPECT_TRUE(log->Contains("Добавлено " + std::to_string(prize) + " монет"));
  EXPECT_TRUE(Shown("Wheel/Panel/PopupWin"));
  EXPECT_FALSE(Shown("Wheel/Panel/PopupLose"));
  EXPECT_EQ(Find("Wheel/Panel/PopupWin/Title").GetComponent<TextWidget>()->text,
            "恭喜获得" + std::to_string(prize) + "金币");
  EXPECT_EQ(Find("Wheel/Panel/Gold/Amount").GetComponent<TextWidget>()->text, std::to_string(200 + prize));
  EXPECT_TRUE(Find("Wheel/Panel/PopupWin").GetComponent<AudioSource>()->IsPlaying());

  // The first click closes the popup and leaves the panel open; a second one closes the panel.
  ASSERT_TRUE(Click("Wheel/Panel/Close"));
  EXPECT_FALSE(Shown("Wheel/Panel/PopupWin"));
  EXPECT_TRUE(Shown("Wheel/Panel"));
  ASSERT_TRUE(Click("Wheel/Panel/Close"));
  EXPECT_FALSE(Shown("Wheel/Panel"));
  EXPECT_EQ(Find("Menu/Gold/Amount").GetComponent<TextWidget>()->text, std::to_string(200 + prize));
}

TEST_F(RewardWheelTest, ALosingFieldShowsTheLosePopupAndPaysNothing) {
  Rig(2);
  ASSERT_EQ(script->spinWheelSetup.rewardsList[2].count, 0);
  ASSERT_TRUE(Click("Wheel/Panel/Spin"));
  // A slow frame advances the spin by at most 0.15 s.
  const int frames = SpinToTheEnd(1.0f);
  // Frames of a whole second still advance the spin by kMaxStep at most: 5 seconds at 0.15 need at
  // least 33 frames.
  EXPECT_GE(frames, static_cast<int>(5.0f * wheel->randomTime / SpinWheel::kMaxStep));
  EXPECT_TRUE(Shown("Wheel/Panel/PopupLose"));
  EXPECT_FALSE(Shown("Wheel/Panel/PopupWin"));
  EXPECT_FALSE(Find("Wheel/Panel/PopupWin").GetComponent<AudioSource>()->IsPlaying());
  EXPECT_EQ(StaticData::GoldCurrent, 200);
  EXPECT_TRUE(log->Contains("Добавлено 0 монет"));
}

TEST_F(RewardWheelTest, TheFirstPrizeHasItsOwnTitleAndASecondStartDuringASpinIsIgnored) {
  Rig(0);
  ASSERT_TRUE(Click("Wheel/Panel/Spin"));
  const int time = wheel->randomTime;
  // Called directly, because the disabled control would not let a second click through. A restart
  // could draw a new randomTime and pay again, so both are checked.
  wheel->StartSpin();
  EXPECT_EQ(wheel->randomTime, time);
  SpinToTheEnd(0.1f);
  const int prize = script->spinWheelSetup.rewardsList[0].count;
  EXPECT_EQ(Find("Wheel/Panel/PopupWin/Title").GetComponent<TextWidget>()->text,
            "超级大奖！" + std::to_string(prize) + "金币");
  EXPECT_EQ(StaticData::GoldCurrent, 200 + prize) << "paid once";
}

TEST_F(RewardWheelTest, TheEarnControlsRewardAddsFiftyWithoutSaving) {
  EarnButton& earn = *Find("Menu/Gold").GetComponent<EarnButton>();
  // SetUp left the wheel panel open; it is closed before the menu's own control is clicked.
  ASSERT_TRUE(Click("Wheel/Panel/Close"));
  ASSERT_TRUE(Click("Menu/Gold/Earn"));
  EXPECT_EQ(StaticData::GoldCurrent, 200) << "the control itself earns nothing";
  earn.GiveReward();
  EXPECT_EQ(StaticData::GoldCurrent, 250);
  EXPECT_EQ(Find("Menu/Gold/Amount").GetComponent<TextWidget>()->text, "250");
  // The gold in memory is now 50 ahead of the stored gold, which still holds the old balance.
  EXPECT_EQ(prefs->GetInt("GoldCurrent"), 200);
}

}  // namespace
}  // namespace wh::testing
