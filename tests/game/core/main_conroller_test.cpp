/*
 * Runs the main level controller inside a whole headless level and checks what it does to the
 * progress, the preference store, the HUD, the host and the active scene. StartLevel loads the
 * scene and the controller starts the level as it is created, so the tests assign progress such as
 * HigestLevel or ExpCurrent after that call. They then raise the spawner's and the mission's
 * events, call the controller's methods directly or invoke them by registered name, and read the
 * outcome. Progress lives in static fields and can differ from the store until something saves,
 * and a scene change takes effect only when a frame is run.
 */
#include "game/core/main_conroller.h"

#include <string>
#include <vector>

#include "engine/ui/joystick.h"
#include "game/core/mono_pull.h"
#include "game/core/static_data.h"
#include "game/creatures/npc_behaviour.h"
#include "game/missions/task_controller.h"
#include "game/player/player_controller.h"
#include "game/spawning/bot_controller.h"
#include "game/ui/in_game_popup.h"
#include "game/ui/sounder.h"
#include "tests/game/core/level_fixture.h"

namespace wh {
namespace {

class MainConrollerTest : public test::LevelTest {};

// ---- start-up ----

TEST_F(MainConrollerTest, CreatingTheLevelLoadsTheProgressBuildsThePoolStartsThePlayerAndShowsTheGold) {
  StartLevel();
  EXPECT_EQ(log->Count("Default Load"), 1u);
  // The defaults are written to the store during start-up: without that write this would read the
  // fallback of -1.
  EXPECT_EQ(prefs->GetInt("GoldCurrent", -1), 200);
  EXPECT_EQ(MonoPull::Instance.Get(), engine().FindComponent<MonoPull>());
  EXPECT_EQ(log->Count("Key \"Popup\""), 1u) << "the pool logs its content once";
  PlayerController* player = engine().FindComponent<PlayerController>();
  EXPECT_TRUE(player->IsRoutineRunning("cr_HungerConsume"));
  EXPECT_EQ(player->Stats().GetMaxValue(StatType::health), StaticData::GetStatValue(StatType::health));
  EXPECT_EQ(Text("HUD/LevelText"), "1");
  EXPECT_EQ(Text("HUD/Gold"), "200");
  // Whole lines are compared, so a longer line that merely contains 200 is not counted.
  EXPECT_EQ(LinesEqualTo("200"), 1) << "the gold is written to the log as a plain number";
}

TEST_F(MainConrollerTest, OnTheLastLevelTheNextButtonIsDisabledBeforeTheFirstFrame) {
  // Both sides of the limit: 29 must leave the button usable and 30 must disable it. No frame is
  // run between the load and the check.
  for (int mission : {29, 30}) {
    StartLevel(mission);
    EXPECT_EQ(engine().FindPath("HUD/Dead/Next")->GetComponent<Button>()->interactable, mission != 30)
        << mission;
  }
}

TEST_F(MainConrollerTest, ASecondLoadKeepsTheProgressInMemoryAndPaysEachKillOnce) {
  StartLevel();
  // Assigned in memory after the first load, so the second load shows 555 only if it does not
  // start again from the stored 200.
  StaticData::GoldCurrent = 555;
  StartLevel();
  EXPECT_EQ(log->Count("Default Load"), 1u);
  EXPECT_EQ(Text("HUD/Gold"), "555");
  EXPECT_EQ(MainConroller::Instance(), level) << "found again in the new scene";
  // One death must pay once: with a second listener the gold would be 555 + 10 + 10 = 575.
  engine().FindComponent<BotController>()->OnDeath.Raise(&Creature(10));
  EXPECT_EQ(StaticData::GoldCurrent, 565) << "the controller of the first load no longer listens";
}

TEST_F(MainConrollerTest, TheSpawnersDeathsAndTheMissionsCompletionReachTheirHandlers) {
  StartLevel(5);
  // The mission played has to be the highest unlocked one, or the win would unlock nothing; here 5
  // becomes 6.
  StaticData::HigestLevel = 5;
  engine().FindComponent<BotController>()->OnDeath.Raise(&Creature(10));
  EXPECT_EQ(StaticData::GoldCurrent, 210);
  engine().FindComponent<TaskController>()->OnComplete.Raise();
  EXPECT_EQ(StaticData::HigestLevel, 6);
}

// ---- rewards ----

struct RewardCase {
  const char* name;
  // A plain function pointer, so the lambdas given for it cannot capture anything.
  void (*pay)(MainConroller&, NPCBehaviour*);
  // Experience paid for each point of the creature's reward. The gold paid is the reward itself in
  // all the cases.
  int experience_factor;
};

class RewardTest : public MainConrollerTest, public ::testing::WithParamInterface<RewardCase> {};

// One body serves the three ways of paying. Starting at 95 experience makes even the smallest
// payment, 10, cross the 100 needed, so the level-up message and sound are due in each case.
TEST_P(RewardTest, PaysExperienceAndGoldWithALevelUpMessageSoundAndFloatingText) {
  const RewardCase& c = GetParam();
  StartLevel();
  StaticData::ExpCurrent = 95;
  NPCBehaviour& npc = Creature(10);
  c.pay(*level, &npc);

  // 95 + the experience passes the 100 of level 1 once: one level up, the rest carried over.
  EXPECT_EQ(StaticData::PlayerLevel, 2);
  // A kill leaves 95 + 10 - 100 = 5, a grab or a delivery 95 + 20 - 100 = 15.
  EXPECT_EQ(StaticData::ExpCurrent, 95 + 10 * c.experience_factor - 100);
  EXPECT_EQ(StaticData::GoldCurrent, 210);
  EXPECT_EQ(prefs->GetInt("GoldCurrent"), 210);
  // The key "GoldTotal" holds the experience, whatever its name suggests.
  EXPECT_EQ(prefs->GetInt("GoldTotal"), StaticData::ExpCurrent) << "the experience is saved with the gold";
  EXPECT_EQ(Text("HUD/Gold"), "210");
  EXPECT_TRUE(engine().FindPath("HUD/Message")->ActiveSelf());
  EXPECT_EQ(Text("HUD/Message"), "升级!");
  EXPECT_TRUE(Sounder::Instance->IsPlaying("event"));

  std::vector<InGamePopup*> shown = Shown();
  // An assertion that ends the test, because the lines below index the first element.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->text->text, "+10");
  EXPECT_EQ(shown[0]->color, glm::vec4(1.0f, 0.92f, 0.016f, 1.0f));
  EXPECT_EQ(shown[0]->special_ttl, shown[0]->TTL) << "the popup's own lifetime";
  // 4 up and 8 along the player's facing (+x) from where it stands.
  const glm::vec3 at = shown[0]->GetTransform().Position();
  // The player stands at (2, 0, 3), which gives (2 + 8, 0 + 4, 3). The facing is computed from a
  // rotation of 90 degrees, so the comparison allows for rounding.
  EXPECT_NEAR(at.x, 10, 1e-4);
  EXPECT_NEAR(at.y, 4, 1e-4);
  EXPECT_NEAR(at.z, 3, 1e-4);
}

// The last argument turns each case's name into the test's suffix, so the names must be unique and
// hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Each, RewardTest,
    ::testing::Values(RewardCase{"Kill", [](MainConroller& m, NPCBehaviour* n) { m.RewardForKill(n); }, 1},
                      RewardCase{"Grab", [](MainConroller& m, NPCBehaviour* n) { m.RewardForGrab(n); }, 2},
                      RewardCase{"Delivery", [](MainConroller& m, NPCBehaviour* n) { m.BringToBase(n); }, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// The 10 experience stays below the 100 of level 1. The floating text still appears, as it belongs
// to the payment and not to the level-up.
TEST_F(MainConrollerTest, WithoutALevelUpThereIsNoMessage) {
  StartLevel();
  level->RewardForKill(&Creature(10));
  EXPECT_EQ(StaticData::PlayerLevel, 1);
  EXPECT_EQ(StaticData::ExpCurrent, 10);
  EXPECT_FALSE(engine().FindPath("HUD/Message")->ActiveSelf());
  EXPECT_EQ(Shown().size(), 1u);
}

TEST_F(MainConrollerTest, ALevelUpPastTheFirstLevelsStillUpdatesThePlayersLevelText) {
  StartLevel();
  // Past the experience table the progress store itself no longer asks the player to apply the level.
  StaticData::PlayerLevel = 7;
  // Five short of the total, so the 10 from one kill is enough to reach level 8.
  StaticData::ExpCurrent = StaticData::ExpTotal() - 5;
  level->RewardForKill(&Creature(10));
  EXPECT_EQ(StaticData::PlayerLevel, 8);
  EXPECT_EQ(Text("HUD/LevelText"), "8");
}

TEST_F(MainConrollerTest, AKillIsPaidEveryTimeADeliveryOnceAndAGrabOnlyWhileNotHeld) {
  StartLevel();
  NPCBehaviour& npc = Creature(10);
  level->RewardForKill(&npc);
  level->RewardForKill(&npc);
  EXPECT_EQ(StaticData::GoldCurrent, 220);

  // The two kills have brought 20 gold and 20 experience; the delivery adds 10 gold and, at double
  // rate, 20 experience, which makes 230 and 40.
  level->BringToBase(&npc);
  EXPECT_TRUE(npc.isBringToBase);
  EXPECT_EQ(StaticData::GoldCurrent, 230);
  EXPECT_EQ(StaticData::ExpCurrent, 40);
  level->BringToBase(&npc);
  // After a delivery neither a second one nor a drop pays, so the gold and the experience must
  // both stand still.
  level->RewardForOnDrop(&npc);
  EXPECT_EQ(StaticData::GoldCurrent, 230);
  EXPECT_EQ(StaticData::ExpCurrent, 40);
  // The three texts are those of the two kills and the one delivery.
  EXPECT_EQ(Shown().size(), 3u) << "nothing is shown for a delivery that pays nothing";

  npc.isGrap = true;
  level->RewardForGrab(&npc);
  EXPECT_EQ(StaticData::GoldCurrent, 230);
  // Clearing the flag is enough for the grab to pay, although this creature has already been
  // delivered.
  npc.isGrap = false;
  level->RewardForGrab(&npc);
  EXPECT_EQ(StaticData::GoldCurrent, 240);
}

// ---- winning ----

struct WinCase {
  // The level being played, HigestLevel before the win, and HigestLevel expected after it.
  int mission, highest, unlocked;
};

class LevelWonTest : public MainConrollerTest, public ::testing::WithParamInterface<WinCase> {};

TEST_P(LevelWonTest, UnlocksOnlyFromTheHighestLevelBelowTheLastLogsSavesAndShowsThePanelLater) {
  const WinCase& c = GetParam();
  StartLevel(c.mission);
  StaticData::HigestLevel = c.highest;
  level->LevelWon();
  EXPECT_EQ(StaticData::HigestLevel, c.unlocked);
  // The store must agree in every case, including those where the win unlocks nothing.
  EXPECT_EQ(prefs->GetInt("HigestLevel"), c.unlocked);
  // "WIN" must be the last line logged, so anything LevelWon logs has to come before it.
  EXPECT_EQ(log->Since(0).back().text, "WIN");
  EXPECT_TRUE(level->IsCallPending("InvokeWinShow"));
  // The call is still waiting after 1.4 seconds and gone after 1.6, which brackets the delay
  // without depending on the exact frame.
  Run(1.4);
  EXPECT_TRUE(level->IsCallPending("InvokeWinShow"));
  Run(0.2);
  EXPECT_FALSE(level->IsCallPending("InvokeWinShow"));
}

// In order: winning the highest level unlocks the next, replaying a lower one changes nothing, 29
// unlocks the last, 30 goes no further, and mission 0 leaves level 1 as the highest.
INSTANTIATE_TEST_SUITE_P(Levels, LevelWonTest,
                         ::testing::Values(WinCase{5, 5, 6}, WinCase{3, 5, 5}, WinCase{29, 29, 30},
                                           WinCase{30, 30, 30}, WinCase{0, 1, 1}));

// ---- pause and navigation ----

TEST_F(MainConrollerTest, PauseStopsTimeAndHidesTheStickPlayResumesAndTheAirSoundStaysMuted) {
  StartLevel();
  // Unmuted by hand, so that the muting seen below can only come from Pause.
  engine().FindPath("Player/AirMotion")->GetComponent<AudioSource>()->mute = false;
  level->Pause();
  EXPECT_EQ(engine().GetTime().time_scale, 0);
  EXPECT_FALSE(StickShown());
  EXPECT_TRUE(AirMotionMuted());
  EXPECT_EQ(HostCalls(), std::vector<std::string>{"ShowYS"});
  const double paused_at = engine().GetTime().time;
  // A frame run while paused must leave the game time exactly where it was.
  engine().RunFrame(kFrame);
  EXPECT_EQ(engine().GetTime().time, paused_at);

  // Unmuted again, because Play has to mute the sound itself and not just leave it as Pause did.
  engine().FindPath("Player/AirMotion")->GetComponent<AudioSource>()->mute = false;
  level->Play(false);
  EXPECT_EQ(engine().GetTime().time_scale, 1);
  EXPECT_FALSE(StickShown()) << "resuming without the stick leaves it as it was";
  EXPECT_TRUE(AirMotionMuted());
  level->Pause();
  level->Play(true);
  EXPECT_TRUE(StickShown());
  engine().RunFrame(kFrame);
  EXPECT_GT(engine().GetTime().time, paused_at);
}

// A control called from a paused level 4, with what must hold right after the call and after the
// next frame.
struct NavigationCase {
  const char* method;
  const char* scene;                    // loaded at the end of the frame
  float time_scale;                     // after the call, from a paused game
  int mission;                          // MissionLevel afterwards, from 4 with level 9 unlocked
  std::vector<std::string> host_calls;  // after the pause's own "ShowYS"
};

class NavigationTest : public MainConrollerTest, public ::testing::WithParamInterface<NavigationCase> {};

TEST_P(NavigationTest, LoadsItsSceneThroughTheLoadingScreen) {
  const NavigationCase& c = GetParam();
  StartLevel(4);
  StaticData::HigestLevel = 9;
  StaticData::GoldCurrent = 777;  // in memory only until something saves
  level->Pause();
  CallBound(c.method);
  EXPECT_EQ(engine().GetTime().time_scale, c.time_scale);
  EXPECT_EQ(StaticData::MissionLevel, c.mission);
  EXPECT_TRUE(engine().FindPath("Loading/Screen")->ActiveSelf());
  std::vector<std::string> calls = HostCalls();
  // Skips the first call, the one made by Pause above; without that pause the list could be empty
  // and begin() + 1 would be invalid.
  EXPECT_EQ(std::vector<std::string>(calls.begin() + 1, calls.end()), c.host_calls);
  const bool saves = std::string(c.method) == "NextLevel";
  // 200 is what start-up stored, so reading it back shows that the control did not save the 777.
  EXPECT_EQ(prefs->GetInt("GoldCurrent"), saves ? 777 : 200);

  // Watches the old controller through the frame: the Ref must be empty afterwards, even when the
  // same scene is loaded again.
  Ref<MainConroller> old = level;
  engine().RunFrame(kFrame);
  EXPECT_EQ(engine().ActiveScene().Name(), c.scene);
  EXPECT_FALSE(old);
}

// LoadLast differs from the others by jumping to the highest unlocked level, 9, and by leaving the
// time scale at 0. NextLevel alone changes the mission by one and calls the host.
INSTANTIATE_TEST_SUITE_P(Controls, NavigationTest,
                         ::testing::Values(NavigationCase{"Restart", "game", 1, 4, {}},
                                           NavigationCase{"Menu", "menu", 1, 4, {}},
                                           NavigationCase{"NextLevel", "game", 1, 5, {"ShowPause"}},
                                           NavigationCase{"LoadLast", "game", 0, 9, {}}),
                         [](const auto& info) { return std::string(info.param.method); });

TEST_F(MainConrollerTest, NextLevelOnTheLastLevelStaysWhereItIs) {
  StartLevel(30);
  StaticData::HigestLevel = 30;
  level->Pause();
  CallBound("NextLevel");
  EXPECT_EQ(StaticData::MissionLevel, 30);
  EXPECT_EQ(HostCalls(), std::vector<std::string>{"ShowYS"}) << "no advertisement for a level change";
  EXPECT_EQ(engine().GetTime().time_scale, 0) << "still paused";
  EXPECT_FALSE(engine().FindPath("Loading/Screen")->ActiveSelf());
  EXPECT_EQ(log->Since(0).back().text, "NextLevel: level 30 is the last one");
  // A requested load would take effect at the end of this frame, so the controller is compared
  // only after it.
  engine().RunFrame(kFrame);
  EXPECT_EQ(MainConroller::Instance(), level) << "no scene load";
}

TEST_F(MainConrollerTest, RestartLogsThePoolsContentFirst) {
  StartLevel();
  // Start-up has already logged the pool's content, so the difference is checked and not the
  // total.
  const size_t before = log->Count("Key \"Popup\"");
  level->Restart();
  EXPECT_EQ(log->Count("Key \"Popup\""), before + 1);
}

// The host gets the same call as from Pause, but here time keeps running.
TEST_F(MainConrollerTest, ShowADAsksTheHostForItsAdvertisementAndStaysInTheLevel) {
  StartLevel();
  CallBound("ShowAD");
  EXPECT_EQ(HostCalls(), std::vector<std::string>{"ShowYS"});
  EXPECT_EQ(engine().GetTime().time_scale, 1);
  engine().RunFrame(kFrame);
  EXPECT_EQ(MainConroller::Instance(), level);
}

// ---- debug controls ----

TEST_F(MainConrollerTest, DeletAllEmptiesTheStoreUntilTheNextSaveWritesTheProgressBack) {
  StartLevel();
  // A key that is not part of the progress, so the next save must not bring it back.
  prefs->SetInt("Level7", 1);
  CallBound("DeletAll");
  EXPECT_TRUE(prefs->All().empty());
  EXPECT_EQ(StaticData::GoldCurrent, 200) << "the progress in memory stays";
  level->RewardForKill(&Creature(10));
  // The save writes the whole progress again, 13 keys, and not just the gold that changed.
  EXPECT_EQ(prefs->All().size(), 13u);
  EXPECT_EQ(prefs->GetInt("GoldCurrent"), 210);
  EXPECT_FALSE(prefs->HasKey("Level7"));
}

TEST_F(MainConrollerTest, SetPlayerLevelStoresTheFieldsLevelAndSaves) {
  StartLevel();
  CallBound("SetPlayerLevel");
  // The 7 comes from the PlayerLevel field that the scene file gives the controller.
  EXPECT_EQ(StaticData::PlayerLevel, 7);
  EXPECT_EQ(prefs->GetInt("PlayerLevel"), 7);
}

TEST_F(MainConrollerTest, AddExpirienceAddsTheFieldsAmountWithItsLevelUp) {
  StartLevel();
  StaticData::ExpCurrent = 80;
  CallBound("AddExpirience");
  EXPECT_EQ(StaticData::PlayerLevel, 2);
  // The scene file sets the Experience field to 30: 80 + 30 - 100 = 10.
  EXPECT_EQ(StaticData::ExpCurrent, 10);
  EXPECT_EQ(Text("HUD/LevelText"), "2");
  EXPECT_EQ(prefs->GetInt("GoldTotal"), 0) << "adding experience alone does not save";
}

}  // namespace
}  // namespace wh
