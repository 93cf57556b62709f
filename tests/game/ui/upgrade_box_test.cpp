// The upgrade panel of the real game scene: prices and gains per row, purchases that spend gold and raise
// the stat on the player, refusals that spend nothing, the cap at the last level, and the badge.
#include "game/ui/upgrade_box.h"

#include <string>

#include "../scene_test.h"
#include "engine/ui/image_widget.h"
#include "engine/ui/text_widget.h"
#include "game/player/player_controller.h"

namespace wh::testing {
namespace {

// Works on the shop of the loaded game scene. Values that a test wants to see in the rows go into
// StaticData before LoadLevel, which loads the scene and opens the panel.
class UpgradeBoxTest : public SceneTest {
 protected:
  // Returns void because ASSERT_TRUE requires it. A failed click ends this helper, not the calling
  // test.
  void LoadLevel() {
    engine.LoadSceneNow("game");
    box = Find("Shop").GetComponent<UpgradeBox>();
    ASSERT_TRUE(Click("HUD/Upgrade"));
  }
  std::string Row(const std::string& stat, const std::string& part) {
    return Find("Shop/Panel/Rows/" + stat + "/" + part).GetComponent<TextWidget>()->text;
  }
  bool BuyShown(const std::string& stat) { return Find("Shop/Panel/Rows/" + stat + "/Buy").ActiveSelf(); }
  PlayerController& Player() { return *PlayerController::Instance(); }

  UpgradeBox* box = nullptr;
};

TEST_F(UpgradeBoxTest, BuyingSpendsTheGoldRaisesTheStatOnThePlayerAndSaves) {
  LoadLevel();
  EXPECT_EQ(engine.GetTime().time_scale, 0) << "the level waits while the panel is open";
  EXPECT_EQ(Row("health", "Price"), "200");
  EXPECT_EQ(Row("energy", "Gain"), "+20");
  EXPECT_EQ(Row("damage", "Gain"), "+2");
  // The starting gold of 200 matches the first price exactly, so the purchase leaves 0.
  ASSERT_TRUE(Click("Shop/Panel/Rows/health/Buy"));
  EXPECT_EQ(StaticData::GoldCurrent, 0);
  EXPECT_EQ(StaticData::StatLevels[StatType::health], 2);
  // Both the maximum and the current health rise to 110, so the gain reaches the player at once,
  // without a reload.
  EXPECT_EQ(Player().Stats().GetMaxValue(StatType::health), 110);
  EXPECT_EQ(Player().Stats()[StatType::health], 110);
  EXPECT_EQ(Row("health", "Gain"), "+10");
  EXPECT_EQ(Row("health", "Price"), "400");
  EXPECT_EQ(Find("Shop/Panel/Gold/Amount").GetComponent<TextWidget>()->text, "0");
  EXPECT_EQ(Find("HUD/Gold/Amount").GetComponent<TextWidget>()->text, "0");
  EXPECT_EQ(prefs->GetInt("GoldCurrent"), 0);
  EXPECT_EQ(prefs->GetInt("HealthLevel"), 2);

  ASSERT_TRUE(Click("Shop/Panel/Close"));
  EXPECT_EQ(engine.GetTime().time_scale, 1);
  EXPECT_FALSE(Find("Shop/Panel").ActiveSelf());
}

TEST_F(UpgradeBoxTest, TooLittleGoldOrTheLastLevelOrNoSuchStatSpendsNothing) {
  // Init comes first, so that the values below are set on top of its own.
  StaticData::Init();
  // A row's price is 200 times its level, so the step from energy level 2 costs 400 and this is
  // one short.
  StaticData::GoldCurrent = 399;
  StaticData::StatLevels[StatType::energy] = 2;
  StaticData::StatLevels[StatType::armor] = 11;
  LoadLevel();
  EXPECT_EQ(Row("armor", "Gain"), "最大值");
  EXPECT_EQ(Row("armor", "Price"), "2200");
  EXPECT_FALSE(BuyShown("armor"));

  ASSERT_TRUE(Click("Shop/Panel/Rows/energy/Buy"));
  EXPECT_TRUE(log->Contains("not"));
  // With plenty of gold, the refusals below cannot come from the price. Armor is at the last
  // level, and 6 and -1 name no stat.
  StaticData::GoldCurrent = 100000;
  box->IncreaseStat(static_cast<int>(StatType::armor));  // past the hidden control, as the console can
  box->IncreaseStat(6);
  box->IncreaseStat(-1);
  EXPECT_EQ(StaticData::GoldCurrent, 100000);
  EXPECT_EQ(StaticData::StatLevels[StatType::armor], 11);
  EXPECT_EQ(StaticData::StatLevels[StatType::energy], 2);
  // The test changed the gold in memory only. A refused purchase that still saved would have
  // written 399 or 100000 here.
  EXPECT_EQ(prefs->GetInt("GoldCurrent"), 200) << "nothing saved since the first start";
}

TEST_F(UpgradeBoxTest, TheTenthLevelsPurchaseReachesTheCap) {
  StaticData::Init();
  // Exactly the price at level 10: 10 * 200 = 2000.
  StaticData::GoldCurrent = 2000;
  StaticData::StatLevels[StatType::regenHp] = 10;
  LoadLevel();
  EXPECT_EQ(Row("regenHp", "Price"), "2000");
  ASSERT_TRUE(Click("Shop/Panel/Rows/regenHp/Buy"));
  EXPECT_EQ(StaticData::GoldCurrent, 0);
  EXPECT_EQ(Row("regenHp", "Gain"), "最大值");
  // The row goes on showing 11 * 200 at the cap, although the buy control is hidden.
  EXPECT_EQ(Row("regenHp", "Price"), "2200");
  EXPECT_FALSE(BuyShown("regenHp"));
  EXPECT_EQ(Player().Stats().GetMaxValue(StatType::regenHp), 2 * 11 + 3);
}

TEST_F(UpgradeBoxTest, TheBadgeOpensAboveExperienceLevelTwenty) {
  // The two sides of the limit: 20 is the last locked level and 21 the first unlocked one. Each
  // pass resets the data and loads the scene afresh.
  for (int level : {20, 21}) {
    StaticData::Init();
    StaticData::PlayerLevel = level;
    LoadLevel();
    EXPECT_EQ(Find("Shop/Panel/Crit").GetComponent<ImageWidget>()->sprite,
              level <= 20 ? box->crit_locked : box->crit_unlocked);
    // If both sprites were the same, the check above would pass at either level.
    EXPECT_NE(box->crit_locked, box->crit_unlocked);
  }
}

}  // namespace
}  // namespace wh::testing
