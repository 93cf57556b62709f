// The developer's cheat panel in the real game scene: there only when the debug tools are on, and what each
// of its controls does.
#include "game/ui/test_ui.h"

#include "../scene_test.h"
#include "game/player/player_controller.h"

namespace wh::testing {
namespace {

// DebugToolsEnabled is global and outlives a test, so its value is saved when the fixture is built
// and put back when it is destroyed.
class TestUITest : public SceneTest {
 protected:
  ~TestUITest() override { DebugToolsEnabled = was_enabled; }
  // The switch is set before the scene loads, and the frame afterwards lets the scene settle
  // before a test looks for the panel.
  void LoadLevel(bool debug) {
    DebugToolsEnabled = debug;
    engine.LoadSceneNow("game");
    engine.RunFrame(kFrame);
  }
  bool was_enabled = DebugToolsEnabled;
};

TEST_F(TestUITest, ThePanelIsThereOnlyWithTheDebugTools) {
  LoadLevel(false);
  EXPECT_EQ(engine.FindPath("DebugPanel"), nullptr);
  LoadLevel(true);
  ASSERT_NE(engine.FindPath("DebugPanel"), nullptr);
  EXPECT_FALSE(Find("DebugPanel/Controls").ActiveSelf());
  ASSERT_TRUE(Click("DebugPanel/Toggle"));
  EXPECT_TRUE(Find("DebugPanel/Controls").ActiveSelf());
}

TEST_F(TestUITest, EachControlDoesWhatItSays) {
  LoadLevel(true);
  ASSERT_TRUE(Click("DebugPanel/Toggle"));
  // A nonzero amount, so that a level gain which also cleared the experience would show up.
  StaticData::ExpCurrent = 40;
  ASSERT_TRUE(Click("DebugPanel/Controls/GetLvl"));
  EXPECT_EQ(StaticData::PlayerLevel, 2);
  EXPECT_EQ(StaticData::ExpCurrent, 40) << "the experience stays";
  EXPECT_EQ(StaticData::ExpTotal(), 200) << "measured against the new level";
  EXPECT_EQ(prefs->GetInt("PlayerLevel"), 2);
  ASSERT_TRUE(Click("DebugPanel/Controls/GetGold"));
  // The starting 200 gold, which ClearData brings back further down, plus 1000.
  EXPECT_EQ(prefs->GetInt("GoldCurrent"), 1200);

  PlayerController& player = *PlayerController::Instance();
  // Two stats are lowered first; otherwise the comparison with the maximum could pass without the
  // button doing anything.
  player.Stats().SetCurrentValue(StatType::health, 3);
  player.Stats().SetCurrentValue(StatType::energy, 1);
  ASSERT_TRUE(Click("DebugPanel/Controls/RefreshPlayer"));
  for (StatType type : kAllStats) EXPECT_EQ(player.Stats()[type], player.Stats().GetMaxValue(type));

  Object& log = Find("DebugPanel/Controls/Log");
  ASSERT_TRUE(Click("DebugPanel/Controls/Log/Up"));
  EXPECT_EQ(log.SiblingIndex(), 0);
  ASSERT_TRUE(Click("DebugPanel/Controls/Log/Down"));
  EXPECT_EQ(log.SiblingIndex(), 5);

  // Values away from the defaults, so that the reset to 1 can be seen.
  StaticData::HigestLevel = 7;
  StaticData::StatLevels[StatType::armor] = 6;
  ASSERT_TRUE(Click("DebugPanel/Controls/ClearData"));
  EXPECT_EQ(StaticData::GoldCurrent, 200);
  EXPECT_EQ(StaticData::HigestLevel, 1);
  EXPECT_EQ(StaticData::StatLevels[StatType::armor], 1);
  EXPECT_EQ(prefs->GetInt("HigestLevel"), 1);
  // The data is already reset when the click returns, while the menu scene is checked after one
  // more frame.
  engine.RunFrame(kFrame);
  EXPECT_EQ(Scene(), "menu");
  EXPECT_EQ(engine.GetTime().time_scale, 1);
}

}  // namespace
}  // namespace wh::testing
