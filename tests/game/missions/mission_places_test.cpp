// The level countdown, the base delivery, the auxiliary zone and the mission point registry.
#include <string>

#include "engine/physics/sphere_collider.h"
#include "game/core/static_data.h"
#include "game/missions/bring_object_to_base.h"
#include "game/missions/level_timer.h"
#include "game/missions/mission_points.h"
#include "game/missions/task_aux_script.h"
#include "tests/game/missions/mission_fixture.h"

namespace wh {
namespace {

// The countdown, base and auxiliary zone are not part of the shared scene. Each test adds them
// after Start, since they need the running engine and, for the countdown, the task controller and
// the player.
class MissionPlacesTest : public test::MissionTest {
 protected:
  // A countdown of `seconds` on level 1, as the designer lists it.
  Timer& AddCountdown(float seconds) {
    Object& object = engine().CreateObject("Countdown");
    object.AddComponent<Animator>().controller = "level_timer";
    Object& display = engine().CreateObject("Display", &object);
    Object& time = engine().CreateObject("Time", &display);
    // The fields are filled after AddComponent, before any frame has run. The countdown begins
    // with the frames that follow, which is why tests run 0.05 s before they look at timerActive.
    Timer& timer = object.AddComponent<Timer>();
    timer.timerObj = &display;
    timer.timerText = &time.AddComponent<TextWidget>();
    // The two lists are read in parallel: level 1 stands at index 1 and gets time[1], the given
    // seconds, while level 4 has 10. Level 2 is in neither, and a test below relies on that.
    timer.levels = {4, 1};
    timer.time = {10, seconds};
    timer.task_controller = tasks;
    timer.playerController = player;
    return timer;
  }
};

TEST_F(MissionPlacesTest, ARunOutCountdownKillsThePlayerAndPanicsInItsLastQuarter) {
  Start(1, {.tasks = R"([{}, {"action_req": "Sleep"}])"});
  Timer& timer = AddCountdown(65);
  Run(0.05);
  EXPECT_TRUE(timer.timerActive);
  EXPECT_TRUE(timer.timerObj->ActiveSelf());
  EXPECT_EQ(timer.timerText->text, "01:05");
  // A quarter of 65 s is 16.25 s. After 48.05 s about 16.95 s are left, just above it; one more
  // second leaves 15.95 s, just below.
  Run(48);
  EXPECT_FALSE(timer.panic()) << "17 of 65 seconds left is not yet under a quarter";
  Run(1);
  EXPECT_TRUE(timer.panic());
  // About 15.95 s are left, so the display does not simply cut off the fraction.
  EXPECT_EQ(timer.timerText->text, "00:16");
  Run(16);
  EXPECT_EQ(timer.timerText->text, "00:00");
  EXPECT_TRUE(Active("HUD/Dead")) << "the player died";
  EXPECT_EQ(engine().GetTime().time_scale, 0);
}

TEST_F(MissionPlacesTest, ACountdownEndingAfterTheTaskIsDoneOnlyHidesItself) {
  Start(1, {.tasks = R"([{}, {"action_req": "Sleep"}])"});
  Timer& timer = AddCountdown(5);
  Run(0.05);
  // Finishing the task reaches the countdown at once, while the win panel is still a pending
  // delayed call.
  tasks->Sleep();
  EXPECT_TRUE(timer.missionComplete);
  ASSERT_TRUE(level->IsCallPending("InvokeWinShow"));
  level->CancelCall("InvokeWinShow");  // the win panel would pause the game before the countdown ends
  Run(5);
  // The countdown's whole object goes inactive here, not just its display.
  EXPECT_FALSE(timer.GetObject().ActiveSelf());
  EXPECT_FALSE(Active("HUD/Dead"));
}

TEST_F(MissionPlacesTest, ALevelThatIsNotListedHasNoCountdown) {
  Start(2, {.tasks = R"([{}, {}, {"action_req": "Sleep"}])"});
  Timer& timer = AddCountdown(5);
  // Twice the 5 s given to level 1, so a countdown started by mistake would have run out and shown
  // the dead panel.
  Run(10);
  EXPECT_FALSE(timer.timerActive);
  EXPECT_FALSE(timer.timerObj->ActiveSelf());
  EXPECT_FALSE(Active("HUD/Dead"));
}

TEST_F(MissionPlacesTest, TheBasePaysACarriedCreatureOnceAndNothingForAnEmptyMouth) {
  Start(1, {.tasks = R"([{}, {"action_req": "Sleep"}])"});
  BringObjectToBase& base = engine().CreateObject("Base").AddComponent<BringObjectToBase>();
  NPCBehaviour& prey = Creature({"mouse"}, 10);
  player->Grab = &prey;
  // Grab alone is not enough: the creature's isGrap and the player's grabing are still false, so
  // the starting 200 gold stays as it is.
  Enter(base);
  EXPECT_EQ(StaticData::GoldCurrent, 200) << "not carried";
  prey.isGrap = true;
  player->grabing = true;
  const int exp = StaticData::ExpCurrent;
  // The first of these two entries pays 10 gold and 20 experience for a reward of 10; the second
  // must add nothing.
  Enter(base);
  Enter(base);
  EXPECT_EQ(StaticData::GoldCurrent, 210);
  EXPECT_EQ(StaticData::ExpCurrent - exp, 20);
  // Three entries gave two of each line but one payment, so these lines must not be read as a
  // count of payments.
  EXPECT_EQ(log->Count("Yeeeee"), 2u);
  EXPECT_EQ(log->Count("Many"), 2u);
}

TEST_F(MissionPlacesTest, TheAuxiliaryZoneArmsByMissionAndReportsTheZoneReached) {
  Start(1, {.tasks = R"([{}, {"action_req": "Sleep"}])"});
  Object& object = engine().CreateObject("Aux");
  auto& sphere = object.AddComponent<SphereCollider>();
  TaskAuxScript& aux = object.AddComponent<TaskAuxScript>();
  Object& arrow = engine().CreateObject("AuxArrow");
  aux.arrow = &arrow;
  // The three lists share the mission as their index. Mission 0 has neither place nor radius;
  // mission 1 has a 6 m zone at (-20, 0, 5).
  aux.positions = {nullptr, &Find("Points/Point 2")};
  aux.radiuses = {0, 6};
  aux.special_names = {"", "rock"};
  int reached = 0;
  aux.OnZoneReached.Subscribe([&] { ++reached; });

  aux.SetMission(0);
  EXPECT_FALSE(sphere.Enabled());
  // With no zone to reach, the player counts as being in the right place; arming a real zone sets
  // this back to false until it is entered.
  EXPECT_TRUE(aux.correct_zone);
  EXPECT_FALSE(arrow.ActiveSelf());
  aux.SetMission(1);
  EXPECT_TRUE(sphere.Enabled());
  EXPECT_FLOAT_EQ(sphere.radius, 6);
  EXPECT_EQ(object.GetTransform().Position(), glm::vec3(-20, 0, 5));
  EXPECT_FALSE(aux.correct_zone);
  Run(0.05);
  EXPECT_NEAR(arrow.GetTransform().EulerAngles().x, 60, 1e-3);
  Enter(aux);
  EXPECT_EQ(reached, 1);
  EXPECT_TRUE(aux.correct_zone);
  Exit(aux);
  EXPECT_FALSE(aux.correct_zone);

  aux.DebugActivateTask(0);
  EXPECT_EQ(log->Count("ID: 0, Position: -, Radius: -, Special: "), 1u);
  EXPECT_TRUE(sphere.Enabled()) << "armed whatever its radius";
  // The lists hold two entries, so 7 is out of range and ID keeps the 0 that DebugActivateTask
  // set.
  aux.SetMission(7);
  EXPECT_EQ(aux.ID, 0) << "a mission beyond the lists is refused";
}

TEST_F(MissionPlacesTest, MissionPointsAreKeyedByTheFirstNumberOfTheirNames) {
  Start(1, {.tasks = R"([{}, {"action_req": "Sleep"}])"});
  Object& registry = engine().CreateObject("Registry");
  // The children are created before the component is added, because the lookups below run without
  // a frame in between. The first run of digits is the key: "Point 12b3" gives "12" and its later
  // 3 is ignored, "Gate" gives the empty key, and the last two names both give "7".
  for (const char* name : {"Point 12b3", "Gate", "7", "Also 7"}) engine().CreateObject(name, &registry);
  MissionPoints& points = registry.AddComponent<MissionPoints>();
  EXPECT_EQ(points.Lookup("12")->Name(), "Point 12b3");
  EXPECT_EQ(points.Lookup("")->Name(), "Gate");
  EXPECT_EQ(points.Lookup("7")->Name(), "7") << "a repeated key keeps the first child";
  EXPECT_EQ(points.Lookup("3"), nullptr);
  EXPECT_TRUE(points.Contains("7"));
  // All four children stay in the list even though two of them share a key.
  EXPECT_EQ(points.points.size(), 4u);
  EXPECT_EQ(MissionPoints::instance(), engine().FindComponent<MissionPoints>());
}

}  // namespace
}  // namespace wh
