// Missions, quests and achievements played through the automation console on the game scene, each test
// from a fresh preference store: reaching a task's place wins the level and its panel pays the reward, a
// countdown level kills the player when its time runs out, kills and meals count for their tasks, a corpse
// carried into the base is delivered once, a quest taken from the quest giver pays on its panel, and an
// achievement advances, survives a restart and pays once when claimed.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/type_registry.h"
#include "game_process.h"

namespace wh::e2e {
namespace {

constexpr const char* kPlayer = "Player";

class MissionsTest : public ::testing::Test {
 protected:
  void Launch(int level) {
    game = std::make_unique<GameProcess>(
        scratch,
        std::vector<std::string>{"--headless", "--automation", "--scene", "game", "--data", DataDir(),
                                 "--prefs", scratch / "prefs.sqlite", "--level", std::to_string(level)});
    Frames(2);
  }
  void Restart(int level) {
    Ok({{"cmd", "quit"}});
    ASSERT_EQ(game->Wait(), 0);
    Launch(level);
  }

  Json Ok(const Json& command) { return game->Ok(command); }
  Json Get(const std::string& path, const std::string& component, const std::string& field) {
    return game->Get(path, component, field);
  }
  void Set(const std::string& path, const std::string& component, const std::string& field,
           const Json& value) {
    Ok({{"cmd", "set"}, {"path", path}, {"component", component}, {"field", field}, {"value", value}});
  }
  bool Active(const std::string& path) {
    return Ok({{"cmd", "get"}, {"path", path}, {"field", "active"}})["value"];
  }
  std::string Text(const std::string& path) { return Get(path, "Text", "text"); }
  bool Click(const std::string& path) { return Ok({{"cmd", "click"}, {"path", path}})["clicked"]; }
  Json Step(double seconds) { return Ok({{"cmd", "step"}, {"seconds", seconds}}); }
  void Frames(int n) { Ok({{"cmd", "step"}, {"frames", n}}); }
  int Pref(const std::string& key) { return Ok({{"cmd", "prefs"}})["values"].value(key, -1); }
  int LogCount(const std::string& text) {
    const Json reply = Ok({{"cmd", "log"}});
    int n = 0;
    for (const Json& line : reply["lines"]) n += line["text"] == text;
    return n;
  }
  // Puts the animal down at the position of the object at `path` (the level's places stand on the ground)
  // and lets the physics see it there.
  void MoveToObject(const std::string& path) {
    Json p = Ok({{"cmd", "get"}, {"path", path}, {"field", "position"}})["value"];
    Ok({{"cmd", "set"},
        {"path", kPlayer},
        {"field", "position"},
        {"value", {p[0], p[1].get<double>() + 0.05, p[2]}}});
    Frames(3);
  }
  Json Call(const std::string& path, const std::string& component, const std::string& method,
            const Json& args = Json::array()) {
    return game->Call(path, component, method, args);
  }
  // Spawns a creature of `key` and bites it to death where the player stands.
  std::string Hunt(const std::string& key) {
    const std::string prey = Call("GameController", "BotController", "Spawn", {key});
    EXPECT_FALSE(prey.empty()) << key;
    if (prey.empty()) return prey;
    for (int bite = 0; bite < 30 && !Call(prey, "NPCBehaviour", "Dead").get<bool>(); ++bite) {
      const Json p = Ok({{"cmd", "get"}, {"path", kPlayer}, {"field", "position"}})["value"];
      const double yaw =
          Ok({{"cmd", "get"}, {"path", kPlayer}, {"field", "rotation_euler"}})["value"][1].get<double>() *
          M_PI / 180;
      Ok({{"cmd", "set"},
          {"path", prey},
          {"field", "position"},
          {"value",
           {p[0].get<double>() + 2 * std::sin(yaw), p[1].get<double>() + 0.3,
            p[2].get<double>() + 2 * std::cos(yaw)}}});
      Set(kPlayer, "PlayerController", "stats.current_values.health", 100);
      Step(0.1);
      Click("HUD/Attack");
      Step(0.9);
    }
    EXPECT_TRUE(Call(prey, "NPCBehaviour", "Dead").get<bool>()) << prey;
    Step(0.1);
    return prey;
  }
  // Runs `seconds` of game time in steps, keeping the player alive against the level's animals.
  void Survive(double seconds) {
    for (double left = seconds; left > 0; left -= 5) {
      Set(kPlayer, "PlayerController", "stats.current_values.health", 100);
      Step(std::min(5.0, left));
    }
  }
  // Kills a creature of `key` and picks its corpse up.
  void HuntAndCarry(const std::string& key) {
    Hunt(key);
    ASSERT_TRUE(Click("HUD/Grab"));
    ASSERT_EQ(Get(kPlayer, "PlayerController", "grabing"), true);
  }
  // The level is won: "WIN" logged once and the win panel open 1.5 s later.
  void ExpectWon() {
    EXPECT_EQ(LogCount("WIN"), 1);
    Step(1.6);
    EXPECT_TRUE(Active("HUD/WinScreen"));
  }
  // The achievements panel's row titled `name`.
  std::string RowOf(const std::string& name) {
    const Json rows =
        Ok({{"cmd", "get"}, {"path", "HUD/AchievementsPanel/List"}, {"field", "children"}})["value"];
    for (const Json& row : rows) {
      if (Text(row.get<std::string>() + "/Name") == name) return row;
    }
    ADD_FAILURE() << "no achievement row " << name;
    return "";
  }
  double TimeScaleFrozenFor(double seconds) {
    const double before = Step(0)["time"];
    return Step(seconds)["time"].get<double>() - before;
  }

  Scratch scratch;
  std::unique_ptr<GameProcess> game;
};

TEST_F(MissionsTest, ReachingTheTasksPlaceWinsTheLevelAndItsPanelPaysTheReward) {
  Launch(1);
  EXPECT_EQ(Text("HUD/MissionBox/Task"), "沿着箭头走到池塘边");
  EXPECT_TRUE(Active("Player/TaskArrow"));
  const int reward = Get("Mission", "TaskController", "current_task.reward");
  ASSERT_GT(reward, 0);

  MoveToObject("MissionPoints/Point 1");
  EXPECT_EQ(LogCount("ENTER PLAYER"), 1);
  EXPECT_EQ(LogCount("WIN"), 1);
  EXPECT_FALSE(Active("Player/TaskArrow")) << "inside the zone";
  Step(1.4);
  EXPECT_FALSE(Active("HUD/WinScreen"));
  Step(0.2);
  EXPECT_TRUE(Active("HUD/WinScreen"));
  EXPECT_NEAR(TimeScaleFrozenFor(0.5), 0, 1e-9) << "the panel pauses the game";
  Step(2);  // the count-up runs in real time
  EXPECT_EQ(Text("HUD/WinScreen/Money"), std::to_string(reward));
  EXPECT_EQ(Pref("GoldCurrent"), 200 + reward);
  EXPECT_EQ(Pref("HigestLevel"), 2);
  EXPECT_EQ(Text("HUD/Gold/Amount"), "200")
      << "the HUD counter is the level controller's, the panel shows its own";
  EXPECT_EQ(Text("HUD/WinScreen/Gold"), std::to_string(200 + reward));
  EXPECT_TRUE(Active("HUD/WinScreen/Next"));
}

TEST_F(MissionsTest, ACountdownLevelKillsThePlayerWhenItsTimeRunsOut) {
  Launch(22);  // three minutes to carry prey into the marsh
  EXPECT_TRUE(Active("HUD/Countdown/Panel"));
  const double limit = Get("HUD/Countdown", "Timer", "totalTime");
  ASSERT_GT(limit, 10);
  EXPECT_EQ(Text("HUD/Countdown/Panel/Time"), "03:00");
  // The level's animals may hunt the player meanwhile: keep it alive, so that only the clock can kill it.
  Survive(limit - 5);
  EXPECT_EQ(Text("HUD/Countdown/Panel/Time"), "00:05");
  EXPECT_FALSE(Active("HUD/DeadScreen"));
  Set(kPlayer, "PlayerController", "stats.current_values.health", 100);
  Step(6);
  EXPECT_TRUE(Active("HUD/DeadScreen"));
  EXPECT_EQ(Text("HUD/Countdown/Panel/Time"), "00:00");
  EXPECT_NEAR(TimeScaleFrozenFor(1), 0, 1e-9) << "death pauses the game";
}

TEST_F(MissionsTest, KillsCountForAKillTaskInsideItsZoneAndMealsForAnEatTask) {
  Launch(5);  // kill two zebras on the meadow north of the nest
  EXPECT_EQ(Text("HUD/MissionBox/Progress"), "0/2");
  MoveToObject(Get("Mission", "TaskController", "current_task.point"));
  Hunt("Zebra");
  EXPECT_EQ(Text("HUD/MissionBox/Progress"), "1/2");
  EXPECT_EQ(Get("Mission", "TaskController", "current_task.task_key_value.value"), 1);

  Restart(2);  // eat two zebras
  EXPECT_EQ(Text("HUD/MissionBox/Progress"), "0/2");
  Hunt("Zebra");
  EXPECT_EQ(Text("HUD/MissionBox/Progress"), "0/2") << "a kill is no meal";
  ASSERT_TRUE(Active("HUD/Eat"));
  ASSERT_TRUE(Click("HUD/Eat"));
  Step(0.1);
  EXPECT_EQ(Text("HUD/MissionBox/Progress"), "1/2");
}

TEST_F(MissionsTest, ACorpseCarriedIntoTheBaseIsDeliveredForItsRewardOnce) {
  Launch(1);
  ClearCrittersAndFruit(*game);
  const std::string prey = Hunt("Zebra");
  const int reward = Get(prey, "NPCBehaviour", "reward");
  ASSERT_GT(reward, 0);
  const int paid_for_kill = Pref("GoldCurrent");
  ASSERT_TRUE(Click("HUD/Grab"));
  const std::string carried = Get(kPlayer, "PlayerController", "Grab");  // it rides on the player now
  ASSERT_EQ(Get(carried, "NPCBehaviour", "isGrap"), true);
  MoveToObject("Base");
  EXPECT_EQ(LogCount("Yeeeee"), 1);
  EXPECT_EQ(Pref("GoldCurrent"), paid_for_kill + reward);
  EXPECT_EQ(Get(carried, "NPCBehaviour", "isBringToBase"), true);
  Ok({{"cmd", "set"}, {"path", kPlayer}, {"field", "position"}, {"value", {0, 0.05, 0}}});
  Frames(3);
  MoveToObject("Base");
  EXPECT_EQ(LogCount("Yeeeee"), 2) << "brought in again";
  EXPECT_EQ(Pref("GoldCurrent"), paid_for_kill + reward) << "but paid once";
}

TEST_F(MissionsTest, ArrivingWithTheMeatChunkInTheMouthWinsTheCarryingLevel) {
  Launch(10);
  ClearCrittersAndFruit(*game);
  MoveToObject("MeatChunk");
  ASSERT_TRUE(Click("HUD/Grab"));
  ASSERT_EQ(Get(kPlayer, "PlayerController", "grabing"), true);
  EXPECT_EQ(LogCount("WIN"), 0);
  MoveToObject(Get("Mission", "TaskController", "current_task.point"));
  EXPECT_EQ(LogCount("Ваууууу"), 1);
  EXPECT_EQ(LogCount("WIN"), 1);
}

// The killing levels on their own data: every kill inside the zone counts, the last one wins.
TEST_F(MissionsTest, KillThemAllAndSaveLevelsAreWonByKillingInsideTheirZone) {
  struct Case {
    int level;
    const char* prey;
    int kills;
  };
  for (const Case& c : {Case{6, "Boar", 3}, Case{11, "Wolf", 3}}) {
    SCOPED_TRACE(c.level);
    if (game)
      Restart(c.level);
    else
      Launch(c.level);
    ASSERT_EQ(Get("Mission", "TaskController", "current_task.task_key_value.value"), c.kills);
    MoveToObject(Get("Mission", "TaskController", "current_task.point"));
    for (int i = 0; i < c.kills; ++i) {
      EXPECT_EQ(LogCount("WIN"), 0) << i << " kills";
      Hunt(c.prey);
    }
    EXPECT_EQ(Text("HUD/MissionBox/Progress"), fmt::format("{0}/{0}", c.kills));
    ExpectWon();
  }
}

// The carrying levels: a corpse carried to the place wins Bring and Grap.
TEST_F(MissionsTest, BringAndGrapLevelsAreWonByCarryingACorpseToTheirPlace) {
  for (int level : {9, 7}) {
    SCOPED_TRACE(level);
    if (game)
      Restart(level);
    else
      Launch(level);
    HuntAndCarry("Zebra");
    EXPECT_EQ(LogCount("WIN"), 0);
    MoveToObject(Get("Mission", "TaskController", "current_task.point"));
    ExpectWon();
  }
}

TEST_F(MissionsTest, AHoldingLevelIsWonAfterAFullMinuteWithPreyInTheMouth) {
  Launch(12);  // hold a zebra for a minute
  HuntAndCarry("Zebra");
  EXPECT_TRUE(Active("HUD/MissionBox/GrabTime"));
  Survive(55);
  EXPECT_EQ(LogCount("WIN"), 0);
  Survive(6);
  EXPECT_EQ(Text("HUD/MissionBox/Progress"), "1/1");
  ExpectWon();
}

TEST_F(MissionsTest, PickingUpPreyAndDyingAdvanceTheirAchievements) {
  Launch(1);
  HuntAndCarry("Zebra");
  EXPECT_EQ(Text(RowOf("搬运工") + "/Progress"), "1/5");
  Call(kPlayer, "PlayerController", "Death");
  ASSERT_TRUE(Active("HUD/DeadScreen"));
  EXPECT_EQ(Pref("浴火重生boolActive"), 1);
  EXPECT_EQ(Text("HUD/NewAchievement"), "浴火重生");
  EXPECT_EQ(Text(RowOf("百折不挠") + "/Progress"), "1/5");
}

TEST_F(MissionsTest, AQuestFromTheQuestGiverIsCountedAndPaysOnItsPanel) {
  Launch(0);
  EXPECT_FALSE(Active("HUD/QuestWindow"));
  MoveToObject("QuestGiver");
  ASSERT_TRUE(Active("HUD/QuestWindow"));
  EXPECT_NEAR(TimeScaleFrozenFor(0.5), 0, 1e-9) << "the offer pauses the game";
  // The offer is drawn at random; take the first quest of the catalogue, a place to visit.
  Set("HUD/QuestWindow", "TaskGiverWindows", "_idQuest", 0);
  const int reward = Get("Quests", "TaskGiverController", "QuestsList.0.reward");
  ASSERT_TRUE(Click("HUD/QuestWindow/Box/Accept"));
  EXPECT_FALSE(Active("HUD/QuestWindow"));
  EXPECT_FALSE(Active("QuestGiver")) << "the giver waits until the quest is done";
  const Json entries = Ok({{"cmd", "get"}, {"path", "HUD/QuestList"}, {"field", "children"}})["value"];
  ASSERT_EQ(entries.size(), 1u) << "one entry in the quest list";
  Frames(2);
  EXPECT_TRUE(Active("Player/QuestArrow")) << "free play shows the quest arrow";

  const std::string point = Get("Quests", "TaskGiverController", "QuestsList.0.point");
  MoveToObject(point);
  EXPECT_TRUE(Active("HUD/QuestWinScreen"));
  EXPECT_TRUE(Active("QuestGiver"));
  Step(2);
  EXPECT_EQ(Pref("GoldCurrent"), 200 + reward);
  EXPECT_EQ(Text("HUD/QuestWinScreen/Money"), std::to_string(reward));
  ASSERT_TRUE(Click("HUD/QuestWinScreen/Continue"));
  EXPECT_FALSE(Active("HUD/QuestWinScreen"));
  EXPECT_GT(TimeScaleFrozenFor(0.5), 0.4) << "the game runs again";
}

TEST_F(MissionsTest, AnAchievementAdvancesSurvivesARestartAndPaysOnceWhenClaimed) {
  Launch(1);
  const std::string row = "HUD/AchievementsPanel/List/Row 9";  // the find achievement
  const std::string name = Text(row + "/Name");
  ASSERT_EQ(name, "探险家");
  EXPECT_EQ(Get(row + "/Claim", "Button", "interactable"), false);
  MoveToObject("LookoutRock");
  EXPECT_EQ(Pref(name + "boolActive"), 1);
  EXPECT_EQ(Get(row + "/Claim", "Button", "interactable"), true);
  EXPECT_EQ(Text("HUD/NewAchievement"), name);

  Restart(1);
  const std::string top = "HUD/AchievementsPanel/List/Row 9";
  EXPECT_EQ(Get(top + "/Claim", "Button", "interactable"), true) << "still claimable after a restart";
  const Json children =
      Ok({{"cmd", "get"}, {"path", "HUD/AchievementsPanel/List"}, {"field", "children"}})["value"];
  ASSERT_FALSE(children.empty());
  EXPECT_EQ(children[0], top) << "a claimable row leads the list";

  ASSERT_TRUE(Click("HUD/Achievements"));
  ASSERT_TRUE(Active("HUD/AchievementsPanel"));
  ASSERT_TRUE(Click(top + "/Claim"));
  EXPECT_EQ(Pref("GoldCurrent"), 300);
  EXPECT_EQ(Text("HUD/Gold/Amount"), "300");
  EXPECT_FALSE(Click(top + "/Claim")) << "paid once";
  EXPECT_EQ(Pref("GoldCurrent"), 300);

  Restart(1);
  EXPECT_EQ(Get(top + "/Claim", "Button", "interactable"), false);
  EXPECT_TRUE(Active(top + "/Claimed"));
}

}  // namespace
}  // namespace wh::e2e
