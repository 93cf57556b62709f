/*
 * Checks how a mission's task is chosen, counted down, shown and completed. A test starts a level
 * with a small JSON task list, then drives the task controller from outside: deaths and meals come
 * as spawner events, holding a creature as a player event, the zone as trigger entries and exits,
 * and sleep or eaten items as direct calls. The results are read back from the running task, the
 * HUD texts and a completion counter. That counter has to be subscribed after the level starts,
 * because the subscription is made on that level's controller.
 */
#include "game/missions/task_controller.h"

#include <string>

#include "engine/ui/slider.h"
#include "game/core/static_data.h"
#include "game/missions/mission_box.h"
#include "tests/game/missions/mission_fixture.h"

namespace wh {
namespace {

// Level 1 runs `task`; level 0 (free play) runs `free_play`.
test::LevelData Level(const std::string& task, const std::string& free_play = "{}") {
  // The list is indexed by level number, so the order matters: entry 0 is free play and entry 1
  // the mission. With just these two entries, level 5 finds no task at all.
  return {.tasks = "[" + free_play + ", " + task + "]"};
}

// Keeps one completion counter per test; the tests that count over several starts in a loop set it
// back to zero themselves before the step they measure.
class TaskControllerTest : public test::MissionTest {
 protected:
  int Remaining() const { return tasks->current_task.task_key_value.value; }
  // Counts the mission's completions from now on.
  int* CountCompletions() {
    // The lambda writes to the fixture's field and the caller gets that field's address, so the
    // pointer shows later completions without another call.
    tasks->OnComplete.Subscribe([this] { ++completions; });
    return &completions;
  }
  int completions = 0;
};

// ---- setting the task ----

TEST_F(TaskControllerTest, SettingTheTaskShowsItsDescriptionAndProgressUnlessFreePlayOrAPlace) {
  struct Case {
    int level;
    const char* task;
    const char* progress;
    bool bar;
  } cases[] = {
      {1,
       R"({"description": "猎杀3只狼", "action_req": "Kill", "task_key_value": {"task_key": "wolf", "value": 3}})",
       "0/3", true},
      {1, R"({"description": "前往池塘", "action_req": "Reach", "point": "Points/Point 1", "radius": 4})", "",
       false},
      {1, R"({"description": "带回巢穴", "action_req": "Bring", "point": "Points/Point 1", "radius": 4})", "",
       false},
      {0,
       R"({"description": "自由", "action_req": "Kill", "task_key_value": {"task_key": "wolf", "value": 3}})",
       "", false},
  };
  for (const Case& c : cases) {
    // Free play reads entry 0 and a mission reads entry 1, so the case's task has to go in the
    // matching slot.
    Start(c.level, c.level == 0 ? Level("{}", c.task) : Level(c.task));
    SCOPED_TRACE(c.task);
    EXPECT_EQ(Text("HUD/Box/Task"), tasks->current_task.description);
    EXPECT_FALSE(Text("HUD/Box/Task").empty());
    EXPECT_EQ(Text("HUD/Box/Progress"), c.progress);
    EXPECT_EQ(Active("HUD/Box/Bar"), c.bar);
    EXPECT_EQ(Text("HUD/Message"), tasks->current_task.description) << "shown as a popup too";
  }
}

TEST_F(TaskControllerTest, TheRunningTaskIsACopyThatLeavesTheListEntryAsItWas) {
  Start(1, Level(R"({"action_req": "Kill", "task_key_value": {"task_key": "wolf", "value": 2}})"));
  spawner->OnDeath.Raise(&Creature({"wolf"}));
  EXPECT_EQ(Remaining(), 1);
  EXPECT_EQ(tasks->tasks[1].task_key_value.value, 2);
  EXPECT_EQ(Text("HUD/Box/Progress"), "1/2");
  EXPECT_FLOAT_EQ(Find("HUD/Box/Bar").GetComponent<Slider>()->Value(), 0.5f);
}

TEST_F(TaskControllerTest, ALevelWithoutAnEntryHasNoTaskAndNothingCountsForIt) {
  // Any death would complete this task at once, so a count of zero shows that it was not picked up
  // for level 5.
  Start(5, Level(R"({"action_req": "KillThemAll", "task_key_value": {"value": 1}})"));
  int* done = CountCompletions();
  spawner->OnDeath.Raise(&Creature({"wolf"}));
  EXPECT_EQ(*done, 0);
  EXPECT_EQ(log->Count("TaskController: no task for level 5 (2 tasks)"), 1u);
}

TEST_F(TaskControllerTest, FreePlayCountsAndShowsTheProgressFromTheFirstCountedEvent) {
  Start(0, Level("{}", R"({"action_req": "KillThemAll", "task_key_value": {"value": 2}})"));
  int* done = CountCompletions();
  EXPECT_FALSE(Active("HUD/Box/Bar"));
  spawner->OnDeath.Raise(&Creature({"zebra"}));
  EXPECT_EQ(Text("HUD/Box/Progress"), "1/2");
  EXPECT_TRUE(Active("HUD/Box/Bar"));
  spawner->OnDeath.Raise(&Creature({"wolf"}));
  EXPECT_EQ(*done, 1);
}

TEST_F(TaskControllerTest, ATaskThatRequiresNothingShowsAFullBarAndIsNotWonByIt) {
  // Zero wanted makes the fraction 0/0, which floating point turns into NaN, so the bar needs a
  // defined value here: 1, a full bar.
  Start(1, Level(R"({"action_req": "Kill", "task_key_value": {"task_key": "wolf", "value": 0}})"));
  EXPECT_EQ(Text("HUD/Box/Progress"), "0/0");
  EXPECT_FLOAT_EQ(Find("HUD/Box/Bar").GetComponent<Slider>()->Value(), 1.0f) << "no NaN in the bar";
  EXPECT_EQ(log->Count("WIN"), 0u) << "the win is subscribed after the task is set";
}

// ---- counting ----

TEST_F(TaskControllerTest, KillsCountEachMatchingKeyOnlyInsideTheZoneAndReleaseTheCreature) {
  // Each task starts at 5 and loses one per matching key, not one per creature: wolf and big under
  // "all" leave 3, and wolf listed twice leaves 3 too. A point with a radius limits Kill to deaths
  // while the player is inside, so the same wolf leaves 5 outside and 4 inside. KillThemAll looks
  // at neither the key nor the zone: a mouse outside still leaves 4.
  struct Case {
    const char* task;
    std::vector<std::string> keys;
    bool inside;
    int remaining;
  } cases[] = {
      {R"({"action_req": "Kill", "task_key_value": {"task_key": "wolf", "value": 5}})", {"wolf"}, false, 4},
      {R"({"action_req": "Kill", "task_key_value": {"task_key": "wolf", "value": 5}})", {"zebra"}, false, 5},
      {R"({"action_req": "Kill", "task_key_value": {"task_key": "all", "value": 5}})",
       {"wolf", "big"},
       false,
       3},
      {R"({"action_req": "Save", "task_key_value": {"task_key": "wolf", "value": 5}})",
       {"wolf", "wolf"},
       false,
       3},
      {R"({"action_req": "Kill", "task_key_value": {"task_key": "wolf", "value": 5},
          "point": "Points/Point 1", "radius": 3})",
       {"wolf"},
       false,
       5},
      {R"({"action_req": "Kill", "task_key_value": {"task_key": "wolf", "value": 5},
          "point": "Points/Point 1", "radius": 3})",
       {"wolf"},
       true,
       4},
      {R"({"action_req": "KillThemAll", "task_key_value": {"task_key": "wolf", "value": 5},
          "point": "Points/Point 1", "radius": 3})",
       {"mouse"},
       false,
       4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.task);
    Start(1, Level(c.task));
    if (c.inside) Enter(*tasks);
    NPCBehaviour& npc = Creature(c.keys);
    npc.dontDestroy = true;
    spawner->OnDeath.Raise(&npc);
    EXPECT_EQ(Remaining(), c.remaining);
    // Below 5 means something was counted. A counted KillThemAll death is the exception that
    // leaves the flag set, so both conditions are needed: the mouse case counts and still expects
    // true.
    const bool counted = c.remaining < 5;
    const bool kill_or_save = tasks->current_task.action_req != TaskAction::KillThemAll;
    EXPECT_EQ(npc.dontDestroy, !(counted && kill_or_save)) << "a counted kill lets the spawner remove it";
  }
}

TEST_F(TaskControllerTest, AKillTaskCompletesAtZeroAndTheLevelIsWon) {
  Start(1,
        Level(R"({"action_req": "Kill", "task_key_value": {"task_key": "wolf", "value": 2}, "reward": 30})"));
  StaticData::HigestLevel = 1;
  int* done = CountCompletions();
  spawner->OnDeath.Raise(&Creature({"wolf"}));
  EXPECT_EQ(*done, 0);
  spawner->OnDeath.Raise(&Creature({"wolf"}));
  EXPECT_EQ(*done, 1);
  EXPECT_EQ(log->Count("WIN"), 1u);
  EXPECT_EQ(StaticData::HigestLevel, 2);
}

TEST_F(TaskControllerTest, MealsCountByZoneOrKeyAndQuestItemsOnlyInsideTheZone) {
  // Being in the zone or matching the key is enough for a meal. From 9, the wolf outside changes
  // nothing, the zebra outside leaves 8, and inside the wolf and the quest item take it to 6.
  Start(1, Level(R"({"action_req": "Eat", "task_key_value": {"task_key": "zebra", "value": 9},
                     "point": "Points/Point 1", "radius": 3})"));
  spawner->OnEated.Raise(&Creature({"wolf"}));
  EXPECT_EQ(Remaining(), 9) << "outside the zone, another kind";
  spawner->OnEated.Raise(&Creature({"zebra"}));
  EXPECT_EQ(Remaining(), 8) << "outside the zone, the task's kind";
  // The null argument brings no creature keys to match, so only the zone can make a quest item
  // count.
  tasks->ItemEated(nullptr);
  EXPECT_EQ(Remaining(), 8) << "a quest item outside the zone";
  Enter(*tasks);
  spawner->OnEated.Raise(&Creature({"wolf"}));
  tasks->ItemEated(nullptr);
  EXPECT_EQ(Remaining(), 6) << "inside the zone everything eaten counts";
}

// ---- the zone ----

TEST_F(TaskControllerTest, AReachTaskCompletesOnEveryEntryIntoItsZone) {
  Start(1, Level(R"({"action_req": "Reach", "point": "Points/Point 1", "radius": 4})"));
  int* done = CountCompletions();
  auto* zone = tasks->GetObject().GetComponent<SphereCollider>();
  EXPECT_FLOAT_EQ(zone->radius, 4);
  EXPECT_EQ(tasks->GetTransform().Position(), glm::vec3(20, 0, 0)) << "the zone stands at the point";
  Enter(*tasks);
  EXPECT_TRUE(tasks->correct_zone);
  Exit(*tasks);
  EXPECT_FALSE(tasks->correct_zone);
  Enter(*tasks);
  EXPECT_EQ(*done, 2);
  EXPECT_EQ(log->Count("ENTER PLAYER"), 2u);
  EXPECT_EQ(log->Count("Reach"), 1u) << "the exit logs the action";
}

TEST_F(TaskControllerTest, OnlyThePlayerEntersTheZone) {
  Start(1, Level(R"({"action_req": "Reach", "point": "Points/Point 1", "radius": 4})"));
  int* done = CountCompletions();
  Object& other = engine().CreateObject("Zebra");
  tasks->OnTriggerEnter(other.AddComponent<SphereCollider>());
  EXPECT_EQ(*done, 0);
  EXPECT_FALSE(tasks->correct_zone);
}

TEST_F(TaskControllerTest, ATakeTaskCompletesOnlyWhileTheZoneStandsAtItsTakePoint) {
  // The zone stands at Point 1 both times. Take needs its takePoint there as well: with Point 2
  // the player is in the zone, yet nothing completes.
  for (const char* take : {"Points/Point 1", "Points/Point 2"}) {
    Start(1, Level(std::string(
                       R"({"action_req": "Take", "point": "Points/Point 1", "radius": 4, "takePoint": ")") +
                   take + "\"}"));
    int* done = CountCompletions();
    completions = 0;
    Enter(*tasks);
    EXPECT_TRUE(tasks->correct_zone);
    EXPECT_EQ(*done, take == std::string("Points/Point 1") ? 1 : 0) << take;
  }
}

TEST_F(TaskControllerTest, ArrivingCarryingCompletesGrapForTheLivingAndGrapEatForTheEaten) {
  // Grap wants living prey and GrapEat eaten prey. In the last case Grab still points at the prey
  // but the carrying flags are off, and that must not complete the task.
  struct Case {
    const char* action;
    bool carried_is_eat;
    bool carrying;
    int completions;
  } cases[] = {{"Grap", false, true, 1},
               {"Grap", true, true, 0},
               {"GrapEat", true, true, 1},
               {"GrapEat", false, true, 0},
               {"GrapEat", true, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.action) + (c.carried_is_eat ? " eaten" : " living"));
    Start(1, Level(std::string(R"({"action_req": ")") + c.action +
                   R"(", "point": "Points/Point 1", "radius": 4})"));
    completions = 0;
    CountCompletions();
    NPCBehaviour& prey = Creature({"mouse"});
    prey.isEat = c.carried_is_eat;
    prey.isGrap = c.carrying;
    player->Grab = &prey;
    player->grabing = c.carrying;
    Enter(*tasks);
    EXPECT_EQ(completions, c.completions);
  }
}

TEST_F(TaskControllerTest, TheArrowPointsAtTheZoneFromOutsideAndHidesInsideOrWithoutAZone) {
  Start(1, Level(R"({"action_req": "Reach", "point": "Points/Point 1", "radius": 4})"));
  Object& arrow = Find("Arrow");
  Run(0.1);
  EXPECT_TRUE(arrow.ActiveSelf());
  // Looking at +x, then pitched by 90 degrees: its up axis points at the zone.
  const glm::vec3 up = arrow.GetTransform().Up();
  EXPECT_NEAR(up.x, 1, 1e-4);
  EXPECT_NEAR(up.y, 0, 1e-4);
  Enter(*tasks);
  Run(0.1);
  EXPECT_FALSE(arrow.ActiveSelf());

  Start(1, Level(R"({"action_req": "Sleep"})"));
  Run(0.1);
  EXPECT_FALSE(Find("Arrow").ActiveSelf());
}

TEST_F(TaskControllerTest, TheZoneFollowsItsMovingPointOnceASecond) {
  Start(1, Level(R"({"action_req": "Eat", "task_key_value": {"task_key": "zebra", "value": 3},
                     "point": "Points/Point 1", "radius": 3})"));
  // The point moves at 0.2 seconds. At 0.7 the zone has not moved yet; at 1.3 a full second has
  // passed and it stands at the new place.
  Run(0.2);
  Find("Points/Point 1").GetTransform().SetPosition({30, 0, 30});
  Run(0.5);
  EXPECT_EQ(tasks->GetTransform().Position(), glm::vec3(20, 0, 0)) << "followed once a second";
  Run(0.6);
  EXPECT_EQ(tasks->GetTransform().Position(), glm::vec3(30, 0, 30));
}

TEST_F(TaskControllerTest, TheTeleportPutsThePlayerBesideThePointFacingIt) {
  Start(1, Level(R"({"action_req": "Reach", "point": "Points/Point 1", "radius": 4})"));
  // With radius 4 the distance is 2 x 4 + 2 = 10, and facing the point from +z means looking along
  // -z.
  tasks->TelepotFromMissionTarget();
  EXPECT_EQ(player->position(), glm::vec3(20, 0, 10)) << "2 x radius + the capsule's height along z";
  EXPECT_NEAR(player->trans().Forward().z, -1, 1e-5);
}

// ---- sleeping and carrying time ----

TEST_F(TaskControllerTest, WakingUpCompletesOnlyASleepTaskAndPaysItsExperience) {
  for (const char* action : {"Sleep", "Reach"}) {
    Start(1, Level(std::string(R"({"action_req": ")") + action + "\"}"));
    completions = 0;
    CountCompletions();
    const int exp = StaticData::ExpCurrent;
    tasks->Sleep();
    const bool sleep = action == std::string("Sleep");
    EXPECT_EQ(completions, sleep ? 1 : 0) << action;
    EXPECT_EQ(StaticData::ExpCurrent - exp, sleep ? 70 : 0) << action;
  }
}

TEST_F(TaskControllerTest, HoldingACreatureCountsWholeMinutesAndALaterGrabGoesOnFromWhatIsLeft) {
  // The value is in minutes, 3 of them or 180 seconds. After 90.5 seconds 89.5 are left, which
  // still needs 2 minutes, so the progress is 1/3.
  Start(1, Level(R"({"action_req": "TimeGrap", "task_key_value": {"task_key": "all", "value": 3}})"));
  int* done = CountCompletions();
  NPCBehaviour& prey = Creature({"mouse"});
  player->OnTimeGrap.Raise(&prey);
  EXPECT_TRUE(Active("HUD/Box/GrabTime"));
  Run(0.5);
  EXPECT_EQ(Text("HUD/Box/GrabTime"), "02:59");
  Run(90);
  EXPECT_EQ(Remaining(), 2);
  EXPECT_EQ(Text("HUD/Box/Progress"), "1/3");
  tasks->StopCr();
  EXPECT_FALSE(Active("HUD/Box/GrabTime"));
  Run(60);
  EXPECT_EQ(Remaining(), 2) << "nothing counts while nothing is held";

  player->OnTimeGrap.Raise(&prey);
  // A new grab starts from the whole minutes left, 2 x 60 = 120 seconds, so the half minute
  // already held of the second one is not kept.
  EXPECT_FLOAT_EQ(tasks->timer, 120);
  Run(119);
  EXPECT_EQ(*done, 0);
  Run(1.1);
  EXPECT_EQ(Remaining(), 0);
  EXPECT_EQ(*done, 1);
  EXPECT_EQ(log->Count("Зашеллллл"), 2u);
  EXPECT_EQ(log->Count("Stooop"), 1u);
}

TEST(FormatTimeTest, MinutesAndSecondsWithTwoDigitsAndNoHours) {
  // Fractions are cut, not rounded, so 59.9 gives 59 seconds. Hours are dropped: 3725 is 1 hour, 2
  // minutes and 5 seconds and reads 02:05. A timer slightly below zero reads 00:00.
  const std::pair<double, const char*> cases[] = {{0, "00:00"},    {65, "01:05"},   {59.9, "00:59"},
                                                  {3600, "00:00"}, {3725, "02:05"}, {-0.01, "00:00"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(TaskController::FormatTime(seconds), text) << seconds;
}

}  // namespace
}  // namespace wh
