// The desktop host in a whole run: the death panel's video revive brings the player back after the
// labelled stand-in video, with the level paused all along; and the headless default still only records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/type_registry.h"
#include "game_process.h"

namespace wh::e2e {
namespace {

// An empty host leaves `--host` out altogether, so the game falls back on its own default. The
// preference store lies in the scratch directory, which gives each test a fresh one.
std::vector<std::string> Args(const Scratch& scratch, const std::string& host) {
  std::vector<std::string> args{"--headless", "--automation", "--scene", "game",
                                "--data",     DataDir(),      "--prefs", scratch / "p.sqlite"};
  if (!host.empty()) args.insert(args.end(), {"--host", host});
  return args;
}

TEST(DesktopHostTest, TheDeathPanelsVideoReviveBringsThePlayerBack) {
  Scratch scratch;
  GameProcess game(scratch, Args(scratch, "desktop"));
  // Goes through `Send`, so a refused `get` is not reported here: its missing value comes back as
  // null and fails the comparison at the caller. An empty component addresses the object itself,
  // as for `active`.
  auto get = [&](const std::string& path, const std::string& component, const std::string& field) {
    Json command{{"cmd", "get"}, {"path", path}, {"field", field}};
    if (!component.empty()) command["component"] = component;
    return game.Send(command)["value"];
  };
  game.Send({{"cmd", "step"}, {"frames", 2}});
  // Health is lowered to 1 before the death, so the 100 read at the end can only come from the
  // revive.
  game.Send({{"cmd", "set"},
             {"path", "Player"},
             {"component", "PlayerController"},
             {"field", "stats.current_values.health"},
             {"value", 1}});
  game.Send({{"cmd", "call"}, {"path", "Player"}, {"component", "PlayerController"}, {"method", "Death"}});
  game.Send({{"cmd", "step"}, {"frames", 1}});
  ASSERT_EQ(get("HUD/DeadScreen", "", "active"), true);
  ASSERT_EQ(game.Send({{"cmd", "click"}, {"path", "HUD/DeadScreen/Revive"}})["clicked"], true);
  game.Send({{"cmd", "step"}, {"seconds", 1}});
  EXPECT_EQ(get("DesktopHost/Screens/Video", "", "active"), true) << "the stand-in video plays";
  EXPECT_EQ(get("HUD/DeadScreen", "", "active"), true) << "no reward before the video ends";
  // With the second already stepped this makes 3.5 s since the click: the video must still run at
  // 1 s and be over by 3.5 s.
  game.Send({{"cmd", "step"}, {"seconds", 2.5}});
  EXPECT_EQ(get("DesktopHost/Screens/Video", "", "active"), false);
  EXPECT_EQ(get("HUD/DeadScreen", "", "active"), false);
  EXPECT_EQ(get("Player", "PlayerController", "stats.current_values.health"), 100);
  const Json step = game.Send({{"cmd", "step"}, {"frames", 2}});
  EXPECT_GT(step["time"].get<double>(), 0.03) << "game time runs again";
}

TEST(DesktopHostTest, AHeadlessRunRecordsTheVideoCallAndAnswersNothing) {
  Scratch scratch;
  GameProcess game(scratch, Args(scratch, ""));
  game.Send({{"cmd", "step"}, {"frames", 2}});
  game.Send({{"cmd", "call"}, {"path", "Player"}, {"component", "PlayerController"}, {"method", "Death"}});
  game.Send({{"cmd", "step"}, {"frames", 1}});
  game.Send({{"cmd", "click"}, {"path", "HUD/DeadScreen/Revive"}});
  // Longer than the 3.5 s in which the desktop host's video has finished, so a death panel still
  // open afterwards means that no answer came.
  game.Send({{"cmd", "step"}, {"seconds", 5}});
  const Json calls = game.Send({{"cmd", "hostcalls"}})["calls"];
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back()["method"], "ShowVideo");
  EXPECT_EQ(game.Send({{"cmd", "get"}, {"path", "HUD/DeadScreen"}, {"field", "active"}})["value"], true);
  // The `get` has to be refused because the object does not exist in this run. `Send` is used
  // since `Ok` would count the refusal as a failure.
  EXPECT_EQ(game.Send({{"cmd", "get"}, {"path", "DesktopHost"}, {"field", "active"}})["ok"], false);
}

}  // namespace
}  // namespace wh::e2e
