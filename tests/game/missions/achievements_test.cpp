// Achievements: counting, persistence across scene starts, announcing, claiming and resetting.
#include <climits>
#include <string>

#include "game/core/static_data.h"
#include "game/missions/achievement_attribute.h"
#include "game/missions/achievement_controller.h"
#include "tests/game/missions/mission_fixture.h"

namespace wh {
namespace {

// Starts levels from short JSON lists, raises creature and player events or calls the controller's
// checks directly, and compares the achievement in memory, its stored keys and its row on the HUD.
// A count is kept as what is left, while the row shows what is done: 3 kills of 10 store 7 and
// show "3/10". Stored keys are the achievement's name plus a suffix, and persistence is tested by
// starting a level again on the same preferences.
constexpr const char* kList = R"([
  {"name": "猎手", "achievementType": "Kill", "task_keys_values": {"task_key": "all", "value": 10}, "reward": 40,
   "achievementAttribute": "HUD/Rows/Row 1"},
  {"name": "狼敌", "achievementType": "Kill", "task_keys_values": {"task_key": "wolf", "value": 2}, "reward": 25,
   "achievementAttribute": "HUD/Rows/Row 2"},
  {"name": "成长", "achievementType": "UpLevel", "task_keys_values": {"value": 5}, "reward": 30,
   "achievementAttribute": "HUD/Rows/Row 3"}])";

// Starts levels on kList unless a test brings its own list, and reaches rows and claim buttons by
// their number in the scene.
class AchievementsTest : public test::MissionTest {
 protected:
  void StartLevel(const std::string& list = kList) {
    // Level 1 takes the second task, entry 0 being a filler. It asks for sleep, so the kills
    // raised here do not complete the mission.
    Start(1, {.tasks = R"([{}, {"action_req": "Sleep"}])", .achievements = list});
  }
  // Indices count from 0 but the HUD rows from 1, so A(1) belongs to row 2. A wrong index throws.
  AchievementController::AchievementTask& A(size_t i) { return achievements->achievement.at(i); }
  std::string Progress(int row) { return Text("HUD/Rows/Row " + std::to_string(row) + "/Progress"); }
  // A stored profile of this experience level and experience.
  void SaveProgress(int player_level, int experience) {
    StaticData::Init();
    // Set between Init and Save, so that the stored profile holds these two values.
    StaticData::PlayerLevel = player_level;
    StaticData::ExpCurrent = experience;
    StaticData::Save();
    StaticData::UsePreferences(*prefs);  // the level start loads it
  }
  Button& Claim(int row) {
    return *Find("HUD/Rows/Row " + std::to_string(row) + "/Claim").GetComponent<Button>();
  }
};

TEST_F(AchievementsTest, TheFirstStartWritesTheKeysAndCountsPersistAcrossStarts) {
  StartLevel();
  EXPECT_EQ(prefs->GetInt("Achivka"), 1);
  EXPECT_EQ(prefs->GetInt("猎手valueMAX"), 10);
  EXPECT_EQ(Progress(1), "0/10");
  for (int i = 0; i < 3; ++i) spawner->OnDeath.Raise(&Creature({"zebra"}));
  EXPECT_EQ(Progress(1), "3/10");
  EXPECT_EQ(prefs->GetInt("猎手value"), 7);

  StartLevel();
  // The list again says 10, but the stored 7 wins over it.
  EXPECT_EQ(A(0).task_keys_values.value, 7);
  EXPECT_EQ(Progress(1), "3/10") << "also after the level starts again";
  EXPECT_EQ(log->Count("False"), 1u) << "the first write logs whether the keys were there";
  EXPECT_EQ(log->Count("True"), 3u);
}

TEST_F(AchievementsTest, AKindKeyCountsOnlyCreaturesWhoseFirstKeyItIs) {
  StartLevel();
  // The wolf key comes second here, so the wolf count stays at 2 and only "all" goes down.
  spawner->OnDeath.Raise(&Creature({"zebra", "wolf"}));
  EXPECT_EQ(A(1).task_keys_values.value, 2);
  spawner->OnDeath.Raise(&Creature({"wolf", "zebra"}));
  EXPECT_EQ(A(1).task_keys_values.value, 1);
  EXPECT_EQ(A(0).task_keys_values.value, 8) << "\"all\" counts both";
  // A death without a creature counts nowhere, not even for "all".
  spawner->OnDeath.Raise(nullptr);
  EXPECT_EQ(A(0).task_keys_values.value, 8);
}

TEST_F(AchievementsTest, ReachingOneAnnouncesItMovesItsRowUpAndClaimingPaysOnce) {
  StartLevel();
  Object& row = Find("HUD/Rows/Row 2");
  EXPECT_FALSE(Claim(2).interactable);
  spawner->OnDeath.Raise(&Creature({"wolf"}));
  spawner->OnDeath.Raise(&Creature({"wolf"}));
  EXPECT_TRUE(A(1).isActive);
  EXPECT_EQ(prefs->GetInt("狼敌boolActive"), 1);
  EXPECT_EQ(Text("HUD/NewAchievement"), "狼敌");
  EXPECT_EQ(row.SiblingIndex(), 0);
  EXPECT_TRUE(Claim(2).interactable);
  // The count is already 0; counting on would take it to -1 and the row past "2/2".
  spawner->OnDeath.Raise(&Creature({"wolf"}));
  EXPECT_EQ(A(1).task_keys_values.value, 0) << "a reached achievement counts no further";

  Claim(2).Click();
  // The starting 200 plus the reward of 25, and stored at once.
  EXPECT_EQ(StaticData::GoldCurrent, 225);
  EXPECT_EQ(prefs->GetInt("GoldCurrent"), 225);
  EXPECT_EQ(Text("HUD/Gold"), "225");
  EXPECT_EQ(prefs->GetInt("狼敌bool"), 1);
  EXPECT_FALSE(Claim(2).interactable);
  EXPECT_TRUE(Active("HUD/Rows/Row 2/Claimed"));
  EXPECT_EQ(row.SiblingIndex(), 2) << "sent down (to place 20, the end of this short list)";

  // The new level knows of the claim from the stored flag; without it the reward could be claimed
  // again in each level.
  StartLevel();
  EXPECT_FALSE(Claim(2).interactable) << "claimed in every later scene";
  EXPECT_TRUE(Active("HUD/Rows/Row 2/Claimed"));
  EXPECT_TRUE(A(1).isGetReward);
}

TEST_F(AchievementsTest, ALevelUpAchievementIsReachedAtItsLevelExactly) {
  SaveProgress(2, 0);
  StartLevel();
  EXPECT_EQ(Progress(3), "2/5");
  // At level 2 of 5 there are 3 levels left.
  EXPECT_EQ(A(2).task_keys_values.value, 3);
  StaticData::PlayerLevel = 4;
  // Assigning PlayerLevel tells nobody, so the check is called by hand.
  achievements->CheckUpLevel();
  EXPECT_FALSE(A(2).isActive);
  EXPECT_EQ(Progress(3), "4/5");
  StaticData::PlayerLevel = 5;
  achievements->CheckUpLevel();
  EXPECT_TRUE(A(2).isActive);
}

TEST_F(AchievementsTest, StoredCountsAtTheEndsOfTheIntRangeDoNotWrapRound) {
  // Marks the keys as already written, so the start reads the extreme values below instead of
  // replacing them with those of the list.
  prefs->SetInt("Achivka", 1);
  prefs->SetInt("猎手value", INT_MIN);
  prefs->SetInt("猎手valueMAX", 10);
  prefs->SetInt("成长valueMAX", INT_MAX);
  StartLevel();
  // 10 minus INT_MIN is 2147483658, more than an int holds, so the shown count stops at
  // 2147483647.
  EXPECT_EQ(Progress(1), "2147483647/10");
  spawner->OnDeath.Raise(&Creature({"zebra"}));
  EXPECT_EQ(A(0).task_keys_values.value, INT_MIN) << "one more kill stays at the end instead of wrapping";
  StaticData::PlayerLevel = -5;
  achievements->CheckUpLevel();
  // INT_MAX minus -5 would wrap to a negative count, which would look like a reached achievement;
  // it is held at INT_MAX.
  EXPECT_EQ(A(2).task_keys_values.value, INT_MAX);
  EXPECT_FALSE(A(2).isActive);
}

TEST_F(AchievementsTest, TheKillRewardsLevelUpReachesTheLevelAchievement) {
  SaveProgress(4, 399);
  StartLevel(R"([{"name": "成长", "achievementType": "UpLevel", "task_keys_values": {"value": 5}}])");
  // CheckUpLevel is not called here: paying for the kill has to raise the level and lead to the
  // achievement check by itself.
  spawner->OnDeath.Raise(&Creature({"zebra"}, 5));
  EXPECT_EQ(StaticData::PlayerLevel, 5);
  EXPECT_TRUE(A(0).isActive);
}

TEST_F(AchievementsTest, HoldingAMatchingCreatureReachesATimeAchievementWhetherOrNotItIsStillHeld) {
  StartLevel(
      R"([{"name": "耐心", "achievementType": "TimeGrap", "task_keys_values": {"task_key": "mouse", "value": 2},
                  "achievementAttribute": "HUD/Rows/Row 1"}])");
  EXPECT_FALSE(Active("HUD/Rows/Row 1/Progress"));
  // A creature of another kind does not start the wait.
  player->OnTimeGrap.Raise(&Creature({"zebra"}));
  player->OnTimeGrap.Raise(&Creature({"mouse"}));
  // Ends the task controller's own timing, which must not stop the achievement's.
  tasks->StopCr();
  // The value of 2 means two minutes: nothing at 119 seconds, reached at 120.1.
  Run(119);
  EXPECT_FALSE(A(0).isActive);
  Run(1.1);
  EXPECT_TRUE(A(0).isActive);
}

TEST_F(AchievementsTest, PassingItsLevelAndFindingItsPlaceReachThem) {
  Object& spot = engine().CreateObject("Spot");
  (void)spot;
  // Level 1 is played, so passing it reaches the value 1 and not the value 2.
  StartLevel(R"([{"name": "通关", "achievementType": "PassQuest", "task_keys_values": {"value": 1}},
                 {"name": "别关", "achievementType": "PassQuest", "task_keys_values": {"value": 2}},
                 {"name": "发现", "achievementType": "Find", "point": "Points/Point 2"}])");
  tasks->Sleep();
  EXPECT_TRUE(A(0).isActive);
  EXPECT_FALSE(A(1).isActive);
  // The place is matched as an object: another point of the same scene does not count.
  achievements->CheckFindObject(&Find("Points/Point 1"));
  EXPECT_FALSE(A(2).isActive);
  achievements->CheckFindObject(&Find("Points/Point 2"));
  EXPECT_TRUE(A(2).isActive);
}

TEST_F(AchievementsTest, ClearingStartsEveryAchievementAgainFromTheScene) {
  StartLevel();
  spawner->OnDeath.Raise(&Creature({"wolf"}));
  spawner->OnDeath.Raise(&Creature({"wolf"}));
  // Claimed before clearing, so that the count, the reached flag and the claimed flag all have
  // something to lose.
  Claim(2).Click();
  achievements->Clear();
  StartLevel();
  EXPECT_EQ(A(1).task_keys_values.value, 2);
  EXPECT_FALSE(A(1).isActive);
  EXPECT_EQ(prefs->GetInt("狼敌bool"), 0);
  EXPECT_EQ(Progress(2), "0/2");
}

TEST_F(AchievementsTest, PickingUpCreaturesAndDyingAdvanceTheGrabAndDeathAchievements) {
  StartLevel(R"([
    {"name": "搬运", "achievementType": "Grap", "task_keys_values": {"task_key": "zebra", "value": 2},
     "achievementAttribute": "HUD/Rows/Row 1"},
    {"name": "倒下", "achievementType": "Dead", "task_keys_values": {"value": 2},
     "achievementAttribute": "HUD/Rows/Row 2"}])");
  auto pick_up = [this](const char* kind) {
    NPCBehaviour& corpse = Creature({kind});
    // Set by hand to make the creature one that can be picked up; it must also be in reach before
    // Grap is called.
    corpse.isWearable = true;
    corpse.isDead = true;
    player->Interractable_Enter(&corpse);
    player->Grap();
    EXPECT_TRUE(player->grabing) << kind;
    // Grap toggles. Without this second call the next pick_up would put down the old creature
    // instead of taking the new one.
    player->Grap();  // and put down again
  };
  pick_up("zebra");
  pick_up("mouse");
  EXPECT_EQ(Progress(1), "1/2") << "a grab of another kind does not count";
  pick_up("zebra");
  EXPECT_TRUE(A(0).isActive);

  player->Death();
  EXPECT_EQ(Progress(2), "1/2");
  EXPECT_EQ(prefs->GetInt("倒下value"), 1) << "kept for the next run";
  // Brings the player back between the two deaths, so that the second one counts as well.
  player->Revival();
  player->Death();
  EXPECT_TRUE(A(1).isActive);
}

}  // namespace
}  // namespace wh
