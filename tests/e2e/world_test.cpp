// The level's single-level objects, hand-placed creatures and ambient animals, played through the automation
// console on the real game scene from a fresh preference store.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game_process.h"

namespace wh::e2e {
namespace {

// Starts the game headless on a chosen level and plays it through the automation console, judging
// the result by component fields, positions, saved preferences and log lines. Start has to come
// first, because it creates the process that the console commands go to. Step both advances game
// time and copies the new log lines into a list kept for the whole test. Logged counts in that
// list, so a message is seen only once a later Step has fetched it.
constexpr const char* kPlayer = "Player";

class WorldTest : public ::testing::Test {
 protected:
  void Start(int level) {
    game = std::make_unique<GameProcess>(
        scratch, std::vector<std::string>{"--headless", "--automation", "--scene", "game", "--level",
                                          std::to_string(level), "--data", DataDir(), "--prefs",
                                          scratch / "prefs.sqlite"});
    Step(0.2);
  }
  Json Ok(const Json& command) { return game->Ok(command); }
  Json Get(const std::string& path, const std::string& component, const std::string& field) {
    return game->Get(path, component, field);
  }
  Json Field(const std::string& path, const std::string& field) {
    return Ok({{"cmd", "get"}, {"path", path}, {"field", field}})["value"];
  }
  bool Exists(const std::string& path) {
    // Send returns the raw reply, so a missing object is simply a false answer here.
    return game->Send({{"cmd", "get"}, {"path", path}, {"field", "name"}})["ok"].get<bool>();
  }
  void Place(const std::string& path, double x, double y, double z) {
    Ok({{"cmd", "set"}, {"path", path}, {"field", "position"}, {"value", {x, y, z}}});
  }
  // Steps in short runs and keeps every log line: the console's log ring is smaller than a few seconds of
  // the game's per-frame lines.
  void Step(double seconds) {
    // The last run may be shorter than 0.5: a Step of 0.2 makes one run of 0.2 and leaves -0.3,
    // which ends the loop.
    for (double left = seconds; left > 1e-9; left -= 0.5) {
      Ok({{"cmd", "step"}, {"seconds", std::min(left, 0.5)}});
      // Asking from next_line on keeps a line that an earlier run fetched from being counted
      // twice.
      const Json log = Ok({{"cmd", "log"}, {"since", next_line}});
      for (const Json& line : log["lines"]) lines.push_back(line["text"]);
      next_line = log["next"];
    }
  }
  double Flat(const std::string& a, const std::string& b) {
    const Json pa = Field(a, "position"), pb = Field(b, "position");
    // Only x and z count, so a difference in height does not add to the distance.
    return std::hypot(pa[0].get<double>() - pb[0].get<double>(), pa[2].get<double>() - pb[2].get<double>());
  }
  // Whole lines are compared: a longer line that merely contains the text is not counted.
  size_t Logged(const std::string& text) const { return std::count(lines.begin(), lines.end(), text); }

  Scratch scratch;
  std::unique_ptr<GameProcess> game;
  std::vector<std::string> lines;
  uint64_t next_line = 0;
};

TEST_F(WorldTest, OnTheFirstLevelALostFoalFollowsThePlayerToItsMotherAndWinsTheLevel) {
  const std::string foal = "LevelObjects/ (1)/Foal", mother = "LevelObjects/ (1)/Mother";
  Start(1);
  EXPECT_TRUE(Field("LevelObjects/ (1)", "active").get<bool>());
  // Level 8's group is in the scene but inactive, whereas the flag below must not exist at all.
  EXPECT_FALSE(Field("LevelObjects/ (8)", "active").get<bool>());
  EXPECT_FALSE(Exists("LevelObjects/Lookout flag")) << "it exists only on level 20";
  Step(7);
  EXPECT_LT(Flat(foal, kPlayer), 4.5) << "it came to the player";
  const Json blips = Get("HUD/Radar", "Radar", "blip_names");
  EXPECT_NE(std::find(blips.begin(), blips.end(), "Friend Foal"), blips.end())
      << "it shows on the radar as a friend";

  // The player walks to the mother: towards her along the flat meadow, and the foal comes after.
  const Json m = Field(mother, "position");
  const Json p = Field(kPlayer, "position");
  // Yaw 0 faces +z and grows towards +x, hence atan2(dx, dz): a mother straight along +x gives 90
  // degrees.
  const double yaw =
      std::atan2(m[0].get<double>() - p[0].get<double>(), m[2].get<double>() - p[2].get<double>());
  Ok({{"cmd", "set"}, {"path", kPlayer}, {"field", "rotation_euler"}, {"value", {0, yaw * 180 / M_PI, 0}}});
  Ok({{"cmd", "stick"}, {"x", 0}, {"y", 0.6}});
  // At most 40 runs of 0.1 s, so a player that never gets within 3.5 units cannot hang the test.
  for (int i = 0; i < 40 && Flat(kPlayer, mother) > 3.5; ++i) Step(0.1);
  Ok({{"cmd", "stick"}, {"x", 0}, {"y", 0}});
  Step(8);
  EXPECT_TRUE(Get(foal, "FollwingAnimals", "TofindMother").get<bool>());
  EXPECT_EQ(Logged("Check"), 1u);
  EXPECT_EQ(Logged("inv_Complete"), 1u);
  EXPECT_GE(Logged("WIN"), 1u);  // the level's own zone may have been reached as well
}

TEST_F(WorldTest, PennedBoarsSleepUntilThePlayerComesAndTheirKillIsPaid) {
  const std::string boar = "LevelObjects/ (8)/Penned boar 1";
  Start(8);
  Step(1);
  EXPECT_EQ(Get(boar, "NPCBehaviour", "hp"), 0);
  EXPECT_FALSE(Get(boar, "ConfineBot", "init").get<bool>());
  const Json b = Field(boar, "position");
  // Twenty units away along z is near enough to wake the boar; the extra 0.5 puts the player
  // slightly above the boar's height.
  Place(kPlayer, b[0].get<double>(), b[1].get<double>() + 0.5, b[2].get<double>() - 20);
  Step(0.5);
  EXPECT_TRUE(Get(boar, "ConfineBot", "init").get<bool>());
  EXPECT_GT(Get(boar, "NPCBehaviour", "hp").get<int>(), 0);

  // A fresh store may not hold the key yet, so it counts as 0.
  const int gold = Ok({{"cmd", "prefs"}})["values"].value("GoldCurrent", 0);
  game->Call(boar, "NPCBehaviour", "TakeDamage", {100000});
  Step(0.5);
  EXPECT_GT(Ok({{"cmd", "prefs"}})["values"]["GoldCurrent"].get<int>(), gold) << "the kill was rewarded";
}

TEST_F(WorldTest, BirdsCircleTheirAreasAndTheLookoutFlagIsThereOnLevelTwenty) {
  Start(20);
  EXPECT_TRUE(Exists("LevelObjects/Lookout flag"));
  const std::string flight = "AmbientLife/Birds/Lake flight";
  const double angle = Get(flight, "FlyingNeutralController", "CurrentAngle");
  Step(1);
  // Fabs accepts a turn in either direction.
  EXPECT_GT(std::fabs(Get(flight, "FlyingNeutralController", "CurrentAngle").get<double>() - angle), 1.0);
  const double d = Flat(flight + "/Bird", flight);
  // The bird must keep between 9 and 24 units from the centre of its flight, with 0.1 of tolerance
  // at both ends.
  EXPECT_GE(d, 9 - 0.1);
  EXPECT_LE(d, 24 + 0.1);
}

}  // namespace
}  // namespace wh::e2e
