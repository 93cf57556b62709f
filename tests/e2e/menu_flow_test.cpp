// The menu as a player and the host reach it through the automation console, with a fresh store: which
// levels it offers, how a win opens the next one, and a level opened by the host's video report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/type_registry.h"
#include "game_process.h"

namespace wh::e2e {
namespace {

// Starts the game without naming a scene, which opens the menu, and follows the ways from there
// into a level and back, the prize wheel and the upgrade panel. Helpers send single commands; Step
// also returns the name of the scene now running, which is how the tests notice a level opening.
// LogNext and CallsNext mark a position in the log and in the host calls, and must be taken before
// the action whose effects Logged and CallsSince then look up. The shop test stands apart from the
// fixture because it prepares its store in an earlier process.
class MenuFlowTest : public ::testing::Test {
 protected:
  MenuFlowTest()
      : game(scratch, {"--headless", "--automation", "--data", DataDir(), "--prefs", scratch / "p.sqlite"}) {}

  // Levels sit in blocks of ten, counted from 1: level 10 gives (10 - 1) / 10 + 1 = 1, so
  // Block_1/10, and level 12 gives Block_2/12.
  static std::string LevelButton(int level) {
    return "LevelSelect/Levels/Block_" + std::to_string((level - 1) / 10 + 1) + "/" + std::to_string(level);
  }
  // Sent with Send, not Ok, so a refused command does not fail the test by itself; the caller has
  // to check "clicked".
  Json Click(const std::string& path) { return game.Send({{"cmd", "click"}, {"path", path}}); }
  std::string Step(int frames = 1) { return game.Send({{"cmd", "step"}, {"frames", frames}})["scene"]; }
  // Compares whole lines, and only those from `since` on, so an equal line from an earlier action
  // is not mistaken for a new one.
  bool Logged(const std::string& text, int64_t since) {
    const Json reply = game.Send({{"cmd", "log"}, {"since", since}});
    for (const Json& line : reply["lines"]) {
      if (line["text"] == text) return true;
    }
    return false;
  }
  int64_t LogNext() { return game.Send({{"cmd", "log"}})["next"]; }
  int64_t CallsNext() { return game.Send({{"cmd", "hostcalls"}})["next"]; }
  Json CallsSince(int64_t n) { return game.Send({{"cmd", "hostcalls"}, {"since", n}})["calls"]; }
  // ASSERT leaves only this helper when it fails; the calling test is marked as failed but runs
  // on.
  void OpenLevelSelect() { ASSERT_EQ(Click("Menu/Play")["clicked"], true); }
  std::string Look(int level) {
    return game.Send(
        {{"cmd", "get"}, {"path", LevelButton(level)}, {"component", "Image"}, {"field", "sprite"}})["value"];
  }

  // Declared before `game`, whose constructor arguments use it; it is also destroyed after the
  // game, once the process has ended.
  Scratch scratch;
  GameProcess game;
};

TEST_F(MenuFlowTest, LevelOneOnlyUntilItIsWonThenLevelTwo) {
  Step();
  ASSERT_EQ(Click("StartScreen/Play")["clicked"], true);
  OpenLevelSelect();
  int64_t log = LogNext();
  // A closed level's button still takes the click; the refusal shows in the log line and in the
  // scene, which stays the menu.
  EXPECT_EQ(Click(LevelButton(2))["clicked"], true);
  EXPECT_EQ(Step(), "menu");
  EXPECT_TRUE(Logged("nonono", log));

  EXPECT_EQ(Click(LevelButton(1))["clicked"], true);
  EXPECT_EQ(Step(2), "game");
  // Wins the level by calling the mission's method directly, so the test depends on the
  // bookkeeping of a win and not on playing it.
  game.Send(
      {{"cmd", "call"}, {"path", "Mission"}, {"component", "TaskController"}, {"method", "CompleteMission"}});
  EXPECT_EQ(game.Send({{"cmd", "prefs"}})["values"]["HigestLevel"], 2);
  game.Send(
      {{"cmd", "call"}, {"path", "GameController"}, {"component", "MainConroller"}, {"method", "Menu"}});
  EXPECT_EQ(Step(2), "menu");

  OpenLevelSelect();
  EXPECT_EQ(Look(1), "sprites/level_done.png");
  EXPECT_EQ(Look(2), "sprites/level_open.png");
  log = LogNext();
  int64_t calls = CallsNext();
  EXPECT_EQ(Click(LevelButton(2))["clicked"], true);
  EXPECT_EQ(Step(2), "game");
  EXPECT_TRUE(Logged("yiguoguan", log));
  EXPECT_EQ(CallsSince(calls)[0]["method"], "ShowPause");
}

TEST_F(MenuFlowTest, ALevelOpenedByTheHostsVideoStartsWithoutThePauseAdvertisement) {
  Step();
  // The report for level 31 must change nothing: the scene stays the menu and, as checked below,
  // no Level31 key is stored. The report for 12 then opens its level and is remembered as Level12.
  game.Send(
      {{"cmd", "host"}, {"object", "MenuController"}, {"method", "LevelVideo_CallBack"}, {"arg", "31"}});
  EXPECT_EQ(Step(2), "menu");
  int64_t calls = CallsNext();
  game.Send(
      {{"cmd", "host"}, {"object", "MenuController"}, {"method", "LevelVideo_CallBack"}, {"arg", "12"}});
  EXPECT_EQ(Step(2), "game");
  Json values = game.Send({{"cmd", "prefs"}})["values"];
  EXPECT_EQ(values["Level12"], 1);
  EXPECT_FALSE(values.contains("Level31"));
  EXPECT_EQ(CallsSince(calls), Json::array());

  game.Send(
      {{"cmd", "call"}, {"path", "GameController"}, {"component", "MainConroller"}, {"method", "Menu"}});
  EXPECT_EQ(Step(2), "menu");
  OpenLevelSelect();
  // Level 12 is in the second block, so the list is turned forward before its button is clicked.
  Click("LevelSelect/Forw");
  calls = CallsNext();
  // Opened by its own button this time, the level still makes no host call, unlike level 2 in the
  // test above.
  EXPECT_EQ(Click(LevelButton(12))["clicked"], true);
  EXPECT_EQ(Step(2), "game");
  const Json after = CallsSince(calls);
  EXPECT_EQ(after.size(), 0u) << after.dump();
}

TEST_F(MenuFlowTest, TheWheelCreditsItsPrizeAndSavesIt) {
  Step();
  Click("StartScreen/Play");
  ASSERT_EQ(Click("Menu/WheelButton")["clicked"], true);
  Step();
  const int64_t log = LogNext();
  ASSERT_EQ(Click("Wheel/Panel/Spin")["clicked"], true);
  // The prize is only known when the wheel has stopped, so the log is read after more than ten
  // seconds of game time.
  game.Send({{"cmd", "step"}, {"seconds", 10.5}});
  // -1 means that no prize line was found, which keeps a logged prize of 0 apart from a missing
  // one.
  int prize = -1;
  const Json lines = game.Send({{"cmd", "log"}, {"since", log}})["lines"];
  for (const Json& line : lines) {
    const std::string text = line["text"];
    // The number follows the fixed prefix. Its length is taken from the same literal because it
    // counts bytes, and Cyrillic letters take two each in UTF-8.
    if (text.rfind("Добавлено ", 0) == 0) prize = std::stoi(text.substr(std::string("Добавлено ").size()));
  }
  ASSERT_GE(prize, 0) << lines.dump();
  EXPECT_EQ(game.Send({{"cmd", "prefs"}})["values"]["GoldCurrent"], 200 + prize);
  game.Send({{"cmd", "quit"}});
  EXPECT_EQ(game.Wait(), 0);

  // A second process on the same store proves that the prize was saved and not just held in
  // memory. It starts only after the first has exited.
  GameProcess again(scratch,
                    {"--headless", "--automation", "--data", DataDir(), "--prefs", scratch / "p.sqlite"});
  again.Send({{"cmd", "step"}, {"frames", 1}});
  EXPECT_EQ(
      again.Send(
          {{"cmd", "get"}, {"path", "Menu/Gold/Amount"}, {"component", "Text"}, {"field", "text"}})["value"],
      std::to_string(200 + prize));
}

// The upgrade panel in the level: a purchase spends the gold and raises the stat on the player and in the
// store, and the last level cannot be passed.
TEST(ShopFlowTest, APurchaseSpendsGoldAndRaisesTheStatUpToTheLastLevel) {
  Scratch scratch;
  const std::vector<std::string> args{"--headless", "--automation", "--scene", "game",
                                      "--data",     DataDir(),      "--prefs", scratch / "p.sqlite"};
  {
    GameProcess first(scratch, args);  // a store from an earlier run: 2400 gold, health at level 10
    first.Send({{"cmd", "step"}, {"frames", 1}});
    first.Send({{"cmd", "prefs_set"}, {"key", "GoldCurrent"}, {"value", 2400}});
    first.Send({{"cmd", "prefs_set"}, {"key", "HealthLevel"}, {"value", 10}});
    first.Send({{"cmd", "quit"}});
    ASSERT_EQ(first.Wait(), 0);
  }
  GameProcess game(scratch, args);
  game.Send({{"cmd", "step"}, {"frames", 1}});
  EXPECT_EQ(game.Send({{"cmd", "click"}, {"path", "HUD/Upgrade"}})["clicked"], true);
  EXPECT_EQ(game.Send({{"cmd", "click"}, {"path", "Shop/Panel/Rows/health/Buy"}})["clicked"], true);
  Json values = game.Send({{"cmd", "prefs"}})["values"];
  // The purchase costs 2000: 2400 less 2000 leaves 400.
  EXPECT_EQ(values["GoldCurrent"], 400);
  EXPECT_EQ(values["HealthLevel"], 11);
  Json stats =
      game.Send({{"cmd", "get"}, {"path", "Player"}, {"component", "PlayerController"}, {"field", "stats"}});
  EXPECT_EQ(stats["value"]["max_values"]["health"], 200);
  EXPECT_EQ(stats["value"]["current_values"]["health"], 200);
  EXPECT_EQ(game.Send({{"cmd", "click"}, {"path", "Shop/Panel/Rows/health/Buy"}})["clicked"], false)
      << "the buy control is gone at the last level";
  // Calls the purchase directly, past the button that is no longer there. Gold and level must stay
  // at 400 and 11, so the limit has to hold in the method too, not just in the panel.
  game.Send({{"cmd", "call"},
             {"path", "Shop"},
             {"component", "UpgradeBox"},
             {"method", "IncreaseStat"},
             {"args", {0}}});
  values = game.Send({{"cmd", "prefs"}})["values"];
  EXPECT_EQ(values["GoldCurrent"], 400);
  EXPECT_EQ(values["HealthLevel"], 11);
}

}  // namespace
}  // namespace wh::e2e
