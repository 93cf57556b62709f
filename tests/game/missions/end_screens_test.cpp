// The win panels the level controller opens, and the statistics panel.
#include <string>

#include "engine/ui/rect_transform.h"
#include "game/core/static_data.h"
#include "game/ui/statistic_box.h"
#include "game/ui/win_screen.h"
#include "tests/game/missions/mission_fixture.h"

namespace wh {
namespace {

// Follows the win panel from a completed mission, or from a direct call to Show, through its count
// to the credited gold. The panel opens 1.5 seconds after the win and pauses the game, yet its
// count goes on and pays when it ends. Gold starts at 200, so balances are 200 plus rewards. The
// statistics panel is built by hand from widgets, and Show fills it from the player's state.
class EndScreensTest : public test::MissionTest {
 protected:
  WinScreen& Win() { return *Find("HUD/Win").GetComponent<WinScreen>(); }
};

TEST_F(EndScreensTest, WinningOpensThePanelAfterOneAndAHalfSecondsPausedAndCountsTheRewardIntoGold) {
  Start(1, {.tasks = R"([{}, {"action_req": "Sleep", "reward": 120}])"});
  tasks->Sleep();
  Run(1.4);
  EXPECT_FALSE(Active("HUD/Win"));
  // 1.4 and 0.2 seconds add up to 1.6, just past the delay of 1.5.
  Run(0.2);
  EXPECT_TRUE(Active("HUD/Win"));
  EXPECT_EQ(engine().GetTime().time_scale, 0);
  EXPECT_EQ(Win().reward, 120);
  EXPECT_EQ(log->Count("1212323213213"), 1u);
  EXPECT_FALSE(Active("HUD/Stick")) << "paused with the stick hidden";
  // The time scale is 0 by now, so the count has to run on unscaled time. This stops it partway,
  // and the next second finishes it.
  Run(0.8);
  const int shown = std::stoi(Text("HUD/Win/Money"));
  EXPECT_GT(shown, 0);
  EXPECT_LT(shown, 120) << "counting up";
  EXPECT_EQ(StaticData::GoldCurrent, 200) << "credited at the end of the count";
  Run(1.0);
  EXPECT_EQ(Text("HUD/Win/Money"), "120");
  EXPECT_EQ(StaticData::GoldCurrent, 320);
  EXPECT_EQ(prefs->GetInt("GoldCurrent"), 320);
  EXPECT_EQ(Text("HUD/Win/Gold"), "320");
}

TEST_F(EndScreensTest, AMissionCompletedTwiceBeforeItsPanelOpensPaysOnce) {
  Start(1,
        {.tasks = R"([{}, {"action_req": "Reach", "point": "Points/Point 1", "radius": 3, "reward": 50}])"});
  // Entering, leaving and entering again completes the mission twice within the delay. Both wins
  // are logged, but a panel opened twice would pay 100 instead of 50.
  Enter(*tasks);
  Exit(*tasks);
  Enter(*tasks);
  Run(1.6);
  Run(2);
  EXPECT_EQ(log->Count("WIN"), 2u);
  EXPECT_EQ(StaticData::GoldCurrent, 250);
}

TEST_F(EndScreensTest, TheNextLevelControlIsOfferedBelowTheLastLevelOnly) {
  // Both sides of the limit: 29 still has a next level, 30 is the last.
  for (int mission : {29, 30}) {
    Start(mission, {});
    Win().Show(0);
    EXPECT_EQ(Active("HUD/Win/Next"), mission < 30) << mission;
  }
}

TEST_F(EndScreensTest, ANothingRewardCountsNothingAndEachDoubleCreditsItAgain) {
  Start(1, {});
  Win().Show(0);
  Run(2);
  EXPECT_EQ(Text("HUD/Win/Money"), "0");
  EXPECT_EQ(StaticData::GoldCurrent, 200);

  Win().Show(30);
  Run(2);
  // The count has already paid 30, and each call adds the same 30: 200 + 30 + 30 + 30 is 290. The
  // text shows twice the reward and stays at 60.
  Win().DoubleReaward();
  Win().DoubleReaward();
  EXPECT_EQ(Text("HUD/Win/Money"), "60");
  EXPECT_EQ(StaticData::GoldCurrent, 290);
}

TEST_F(EndScreensTest, TheStatisticsShowLevelStatsAndOnlyTheIconsThatExist) {
  Start(1, {});
  Object& panel = engine().CreateObject("Stats");
  StatisticBox& box = panel.AddComponent<StatisticBox>();
  // The widgets belong to objects under the panel; the box holds plain pointers to them.
  auto text = [&](const char* name) {
    return &engine().CreateObject(name, &panel).AddComponent<TextWidget>();
  };
  box.level = text("Level");
  box.health = text("Health");
  box.attack = text("Attack");
  box.message_herd = text("NoHerd");
  box.message_breed = text("NoBreed");
  box.InfoLevlText = text("Info");
  box.herd_parent = &engine().CreateObject("Herd", &panel).AddComponent<RectTransform>();
  for (int i = 0; i < 2; ++i) {
    Object& icon = engine().CreateObject("Ally", &panel);
    // Hidden at first, so that an icon found active was switched on by Show.
    icon.SetActive(false);
    box.herd.push_back(&icon);
  }
  StaticData::PlayerLevel = 6;
  StaticData::ExpCurrent = 130;
  // More allies than icons, so a loop bounded by the ally count would run past the end of `herd`.
  StaticData::ally_info.SetAllyCount(4);
  box.Show();
  EXPECT_EQ(box.level->text, "6");
  EXPECT_EQ(box.health->text, std::to_string(player->Stats()[StatType::health]));
  EXPECT_EQ(box.attack->text, std::to_string(player->Stats()[StatType::damage]));
  EXPECT_TRUE(box.herd[0]->ActiveSelf());
  EXPECT_TRUE(box.herd[1]->ActiveSelf()) << "four allies, two icons: both shown, nothing beyond";
  EXPECT_FALSE(box.message_herd->GetObject().ActiveSelf());
  EXPECT_TRUE(box.message_breed->GetObject().ActiveSelf());
  EXPECT_FLOAT_EQ(box.herd_parent->size_delta.x, 400);
  EXPECT_EQ(box.InfoLevlText->text, "等级: 6 经验: 130/650");
}

}  // namespace
}  // namespace wh
