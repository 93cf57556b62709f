// The game level played through the automation console over pipes, each test from a fresh preference store:
// the default profile, walking under the stick, hunger over time, attacking, eating and drinking at the
// level's food and water, sleeping in the nest, dying and coming back through a rewarded video, and the
// camera's viewpoint in the base.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/type_registry.h"
#include "game_process.h"

namespace wh::e2e {
namespace {

// Plays the game scene in a real child process, driving it by JSON commands over pipes and judging
// it by the replies. The fixture owns a scratch folder and a running game, and its helpers wrap
// single commands, so a test reads as set up, act, step the clock, look. The tests advance game
// time by step commands, which is why they can check both sides of a time limit. The preference
// store lies in the scratch folder, so a test can quit the game, start another on the same store
// and see what was kept.
constexpr const char* kPlayer = "Player";

// Each test gets a new fixture, hence a new folder, store and process. Nearly every helper goes
// through GameProcess::Ok, so a refused command fails the test at once instead of showing up later
// as a strange value.
class GameSceneTest : public ::testing::Test {
 protected:
  // The store's path is the same on each call, so a second process started with these arguments
  // opens the store that the first one left.
  std::vector<std::string> Args() const {
    return {"--headless", "--automation", "--scene", "game",
            "--data",     DataDir(),      "--prefs", scratch / "prefs.sqlite"};
  }

  Json Ok(const Json& command) { return game->Ok(command); }
  Json Get(const std::string& path, const std::string& component, const std::string& field) {
    return game->Get(path, component, field);
  }
  // The empty component name asks for a field of the object itself, such as position or active.
  Json GetObject(const std::string& path, const std::string& field) { return game->Get(path, "", field); }
  void Set(const std::string& path, const std::string& component, const std::string& field,
           const Json& value) {
    Ok({{"cmd", "set"}, {"path", path}, {"component", component}, {"field", field}, {"value", value}});
  }
  // The stat's name becomes the last part of a dotted path: "hunger" reads
  // stats.current_values.hunger. The reply converts to int implicitly, and the JSON library throws
  // if it is not a number.
  int Stat(const std::string& stat) {
    return Get(kPlayer, "PlayerController", "stats.current_values." + stat);
  }
  int MaxStat(const std::string& stat) {
    return Get(kPlayer, "PlayerController", "stats.max_values." + stat);
  }
  void SetStat(const std::string& stat, int value) {
    Set(kPlayer, "PlayerController", "stats.current_values." + stat, value);
  }
  bool Active(const std::string& path) { return GetObject(path, "active"); }
  bool Click(const std::string& path) { return Ok({{"cmd", "click"}, {"path", path}})["clicked"]; }
  Json Step(double seconds) { return Ok({{"cmd", "step"}, {"seconds", seconds}}); }
  void Frames(int n) { Ok({{"cmd", "step"}, {"frames", n}}); }
  // Looks for `text` inside the lines, not for whole lines. No starting point is sent, so a test
  // that needs to tell new lines from old ones cannot use this.
  bool LogHas(const std::string& text) {
    // Keep the array in a variable: looping directly over Ok(...)["lines"] would leave the loop
    // with a reference into a reply that is already destroyed.
    const Json lines = Ok({{"cmd", "log"}})["lines"];
    for (const Json& line : lines) {
      if (line["text"].get<std::string>().find(text) != std::string::npos) return true;
    }
    return false;
  }
  // The method names in call order, asked for without a starting point. Tests therefore compare
  // against the list so far, with earlier calls still in it.
  std::vector<std::string> HostCalls() {
    std::vector<std::string> out;
    const Json calls = Ok({{"cmd", "hostcalls"}})["calls"];
    for (const Json& call : calls) out.push_back(call["method"]);
    return out;
  }
  // Puts the animal down next to something of the level and lets the physics report what is in reach.
  void MoveTo(double x, double z) {
    // The height is fixed at 0.05, so this suits only places at ground level near zero. The frames
    // afterwards are needed because reach is reported by the physics, not by the change of
    // position.
    Ok({{"cmd", "set"}, {"path", kPlayer}, {"field", "position"}, {"value", {x, 0.05, z}}});
    Frames(5);
  }
  // The texts of the floating popups now shown.
  std::vector<std::string> FloatingTexts() {
    std::vector<std::string> out;
    const Json objects = Ok({{"cmd", "tree"}, {"path", "Pull/Popup"}})["objects"];
    for (const Json& object : objects) {
      const std::string path = object["path"];
      // The tree reply can hold the queried parent too, which carries no popup text, and popups
      // that are inactive and so not on screen.
      if (path == "Pull/Popup" || !object["active"].get<bool>()) continue;
      out.push_back(Get(path, "TextMesh", "text"));
    }
    return out;
  }

  // Must stay declared before `game`: the game's arguments use the folder, and destruction in
  // reverse order ends the process before the folder is removed.
  Scratch scratch;
  std::unique_ptr<GameProcess> game = std::make_unique<GameProcess>(scratch, Args());
};

// Checks the store in both directions, first that no unexpected key was written, then that each
// profile value is right, and repeats the second check after a restart.
TEST_F(GameSceneTest, AFreshStoreGetsTheDefaultProfileOnce) {
  Frames(1);
  const Json expected = Json::parse(R"({"AllyCount": 0, "ArmorLevel": 1, "ChildCount": 0, "DamageLevel": 1,
    "EnergyLevel": 1, "GoldCurrent": 200, "GoldTotal": 0, "HealthLevel": 1, "HigestLevel": 1,
    "HungerLevel": 1, "PlayerLevel": 1, "RegenHpLevel": 1, "TutorialCompleted": 0})");
  Json values = Ok({{"cmd", "prefs"}})["values"];
  for (const auto& [key, value] : values.items()) {
    // Besides the profile the store holds only the achievements' keys (name + suffix, and "Achivka").
    const bool achievement = key == "Achivka" || key.ends_with("value") || key.ends_with("valueMAX") ||
                             key.ends_with("bool") || key.ends_with("boolActive");
    EXPECT_TRUE(expected.contains(key) || achievement) << key;
  }
  // A key missing from the store reads as null here, which equals none of the numbers, so absence
  // fails as well as a wrong value.
  for (const auto& [key, value] : expected.items()) EXPECT_EQ(values[key], value) << key;
  EXPECT_TRUE(LogHas("Default Load"));
  EXPECT_EQ(Get("HUD/Gold/Amount", "Text", "text"), "200");
  // The first game must have ended before the next line replaces it: make_unique starts the new
  // process before the old GameProcess is destroyed, and two games would otherwise share one
  // store.
  Ok({{"cmd", "quit"}});
  EXPECT_EQ(game->Wait(), 0);

  game = std::make_unique<GameProcess>(scratch, Args());
  Frames(1);
  values = Ok({{"cmd", "prefs"}})["values"];
  for (const auto& [key, value] : expected.items()) EXPECT_EQ(values[key], value) << key;
  EXPECT_FALSE(LogHas("Default Load")) << "the second run reads the saved profile";
}

TEST_F(GameSceneTest, HoldingTheStickForwardWalksAlongTheFacingAtBaseSpeed) {
  Frames(30);  // settled on the ground
  const Json start = GetObject(kPlayer, "position");
  // The console gives degrees, while sin and cos take radians.
  const double yaw = GetObject(kPlayer, "rotation_euler")[1].get<double>() * M_PI / 180;
  const double speed = Get(kPlayer, "PlayerController", "base_speed");
  ASSERT_GT(speed, 0);

  Ok({{"cmd", "stick"}, {"x", 0}, {"y", 1}});
  Step(2);
  const Json end = GetObject(kPlayer, "position");
  // Distance is speed times the two seconds, split by the facing: at yaw 0 all of it goes along z,
  // at yaw 90 all of it along x.
  EXPECT_NEAR(end[0].get<double>() - start[0].get<double>(), 2 * speed * std::sin(yaw), 0.02);
  EXPECT_NEAR(end[2].get<double>() - start[2].get<double>(), 2 * speed * std::cos(yaw), 0.02);
  EXPECT_NEAR(end[1].get<double>(), start[1].get<double>(), 0.1) << "on the flat meadow";

  // Letting go of the stick must stop the animal without a slide: one second later it is still
  // within 0.02 of where it was.
  Ok({{"cmd", "stick"}, {"x", 0}, {"y", 0}});
  Step(1);
  const Json still = GetObject(kPlayer, "position");
  EXPECT_NEAR(still[0].get<double>(), end[0].get<double>(), 0.02);
  EXPECT_NEAR(still[2].get<double>(), end[2].get<double>(), 0.02);
}

TEST_F(GameSceneTest, HungerDropsByOneEveryPeriod) {
  const double period = Get(kPlayer, "PlayerController", "hunger_consume_time");
  const int full = MaxStat("hunger");
  // A longer period keeps the first step positive and stops the 0.2 s step from spanning two
  // drops.
  ASSERT_GT(period, 0.2);
  // The checks stay 0.1 s clear of the moment of the drop. With a period of 10 they would fall at
  // 9.9, 10.1 and 20.1 s, expecting no, one and two points lost.
  Step(period - 0.1);
  EXPECT_EQ(Stat("hunger"), full);
  Step(0.2);
  EXPECT_EQ(Stat("hunger"), full - 1);
  Step(period);
  EXPECT_EQ(Stat("hunger"), full - 2);
}

// Goes through the limit from both sides: exactly 5 energy still pays for an attack and leaves 0,
// while 4 is not spent. The waits between clicks outlast the cool-down, so that only energy
// decides.
TEST_F(GameSceneTest, AttackingCostsFiveEnergyAndIsRefusedBelowFive) {
  Frames(1);
  const int full = Stat("energy");
  ASSERT_TRUE(Click("HUD/Attack"));
  EXPECT_EQ(Stat("energy"), full - 5);
  EXPECT_FALSE(Click("HUD/Attack")) << "cooling down";

  const double cool_down = Get(kPlayer, "PlayerController", "attack_cd");
  SetStat("energy", 5);
  Step(cool_down + 0.1);
  ASSERT_TRUE(Click("HUD/Attack"));
  EXPECT_EQ(Stat("energy"), 0);

  SetStat("energy", 4);
  Step(cool_down + 0.1);
  // The click itself is still accepted, since the button is live again; the refusal shows in the
  // unchanged energy. The button then goes dead for a cool-down all the same.
  ASSERT_TRUE(Click("HUD/Attack"));
  EXPECT_EQ(Stat("energy"), 4);
  EXPECT_EQ(Get("HUD/Attack", "Button", "interactable"), false);
  Step(cool_down + 0.1);
  EXPECT_EQ(Get("HUD/Attack", "Button", "interactable"), true) << "the cool-down gives the button back";
}

TEST_F(GameSceneTest, EatingTheFruitAddsItsValuesAndShowsTheGain) {
  // Low starting values leave room for the gains to show as plain sums.
  SetStat("hunger", 50);
  SetStat("health", 60);
  EXPECT_FALSE(Active("HUD/Eat"));
  const Json fruit = GetObject("FruitPile", "position");
  MoveTo(fruit[0].get<double>(), fruit[2].get<double>() - 1.5);
  ASSERT_TRUE(Active("HUD/Eat"));
  EXPECT_EQ(Get("HUD/Eat", "Image", "sprite"), Get(kPlayer, "PlayerController", "eat_spr"));
  EXPECT_EQ(Get("HUD/Eat/Label", "Text", "text"), "吃");

  // Read again right before the click, because the frames run by MoveTo may have changed the stats
  // set above.
  const int hunger = Stat("hunger"), health = Stat("health");
  ASSERT_TRUE(Click("HUD/Eat"));
  EXPECT_EQ(Stat("hunger"), hunger + 25);
  EXPECT_EQ(Stat("health"), health + 10);
  // Comparing the whole list also proves that both gains share one popup.
  EXPECT_EQ(FloatingTexts(), std::vector<std::string>{"生命值 +10 \n 食物 +25"});
  EXPECT_FALSE(Active("HUD/Eat")) << "the fruit was the only food in reach";
}

TEST_F(GameSceneTest, TheSingleFruitIsUsedUpAndGrowsBackAfterItsTime) {
  const Json fruit = GetObject("FruitPile", "position");
  MoveTo(fruit[0].get<double>(), fruit[2].get<double>() - 1.5);
  ASSERT_TRUE(Click("HUD/Eat"));
  Frames(2);
  EXPECT_FALSE(Get("FruitPile", "ModelRenderer", "enabled").get<bool>()) << "eaten, it is gone";
  // Leaving and returning makes the physics report the reach afresh, so the missing button is not
  // just left over from the meal.
  MoveTo(fruit[0].get<double>() + 20, fruit[2].get<double>());  // out of reach and back
  MoveTo(fruit[0].get<double>(), fruit[2].get<double>() - 1.5);
  EXPECT_FALSE(Active("HUD/Eat")) << "nothing left to eat";

  const double regrow = Get("FruitPile", "Food", "regrow_time");
  ASSERT_GT(regrow, 0);
  MoveTo(fruit[0].get<double>() + 20, fruit[2].get<double>());
  // The frames stepped since the meal come on top of this wait, so the regrow time has certainly
  // passed. The animal waits out of reach, and the button is checked only after it walks back.
  Step(regrow);
  EXPECT_TRUE(Get("FruitPile", "ModelRenderer", "enabled").get<bool>());
  EXPECT_TRUE(LogHas("FruitPile grew back"));
  MoveTo(fruit[0].get<double>(), fruit[2].get<double>() - 1.5);
  EXPECT_TRUE(Active("HUD/Eat")) << "it can be eaten again";
}

// Two kinds of water: the pond fills energy to its maximum whatever the start, the trough adds a
// fixed 30, from 10 to 40.
TEST_F(GameSceneTest, DrinkingAtThePondRefillsEnergyAndAtTheTroughAddsItsValue) {
  SetStat("energy", 10);
  const Json pond = GetObject("Pond", "position");
  MoveTo(pond[0].get<double>(), pond[2].get<double>());
  ASSERT_TRUE(Active("HUD/Eat"));
  EXPECT_EQ(Get("HUD/Eat", "Image", "sprite"), Get(kPlayer, "PlayerController", "drink_spr"));
  // Without this the check above would prove nothing, as one picture could serve for both actions.
  EXPECT_NE(Get("HUD/Eat", "Image", "sprite"), Get(kPlayer, "PlayerController", "eat_spr"));
  EXPECT_EQ(Get("HUD/Eat/Label", "Text", "text"), "喝");
  ASSERT_TRUE(Click("HUD/Eat"));
  EXPECT_EQ(Stat("energy"), MaxStat("energy"));
  EXPECT_TRUE(Active("HUD/Eat")) << "endless water can be drunk again";

  // The pond has just filled the energy, so it is lowered again to make the trough's part
  // measurable.
  SetStat("energy", 10);
  const Json trough = GetObject("WaterTrough", "position");
  MoveTo(trough[0].get<double>() + 1.5, trough[2].get<double>());
  ASSERT_TRUE(Active("HUD/Eat"));
  ASSERT_TRUE(Click("HUD/Eat"));
  EXPECT_EQ(Stat("energy"), 40);
}

TEST_F(GameSceneTest, SleepingInTheNestTakesFiveSecondsAndRefillsEnergy) {
  SetStat("energy", 10);
  EXPECT_FALSE(Active("HUD/Sleep"));
  const Json nest = GetObject("Nest", "position");
  MoveTo(nest[0].get<double>(), nest[2].get<double>());
  ASSERT_TRUE(Active("HUD/Sleep"));
  ASSERT_TRUE(Click("HUD/Sleep"));
  EXPECT_TRUE(Active("HUD/SleepImage"));
  EXPECT_FALSE(Active("HUD/Stick"));

  // 4.9 s and then 0.2 s more put the checks on either side of the five seconds. Energy does not
  // rise gradually: it is still 10 at 4.9 s and full at 5.1 s.
  Step(4.9);
  EXPECT_EQ(Stat("energy"), 10);
  EXPECT_TRUE(Active("HUD/SleepImage"));
  Step(0.2);
  EXPECT_EQ(Stat("energy"), MaxStat("energy"));
  EXPECT_FALSE(Active("HUD/SleepImage"));
  EXPECT_FALSE(Active("HUD/Sleep")) << "hidden although the animal still lies in the nest";
  EXPECT_TRUE(Active("HUD/Stick"));
}

// Only the start point of the level being played moves the animal; mission level 1 has none in this scene.
TEST_F(GameSceneTest, FreePlayStartsTheAnimalAtItsStartPoint) {
  Frames(1);
  const Json scene_spot = GetObject(kPlayer, "position");
  const Json start = GetObject("PlayerStart 0", "position");
  // If the two places were the same, the second half would pass even when nothing moves the
  // animal.
  EXPECT_NE(scene_spot, start);
  Ok({{"cmd", "quit"}});
  EXPECT_EQ(game->Wait(), 0);

  std::vector<std::string> args = Args();
  args.insert(args.end(), {"--level", "0"});
  game = std::make_unique<GameProcess>(scratch, args);
  Frames(1);
  const Json at = GetObject(kPlayer, "position");
  EXPECT_NEAR(at[0].get<double>(), start[0].get<double>(), 0.01);
  EXPECT_NEAR(at[2].get<double>(), start[2].get<double>(), 0.01);
  EXPECT_NEAR(GetObject(kPlayer, "rotation_euler")[1].get<double>(),
              GetObject("PlayerStart 0", "rotation_euler")[1].get<double>(), 0.01);
}

TEST_F(GameSceneTest, TheHeightControlLiftsAGroundStep) {
  // The animal has to come to rest first, or falling would be mixed into the height measured
  // below.
  Frames(30);
  const double y = GetObject(kPlayer, "position")[1];
  Set("HUD/Height", "Slider", "value", 0.75);
  // One direct call with no step command between the two height readings, so the difference is the
  // work of this single call.
  Ok({{"cmd", "call"},
      {"path", kPlayer},
      {"component", "PlayerController"},
      {"method", "GroundMotion"},
      {"args", Json::array({0})}});
  // Half way up: 0.5 x base_speed 6 x the physics step 0.02 x 20.
  EXPECT_NEAR(GetObject(kPlayer, "position")[1].get<double>() - y, 1.2, 1e-3);
}

// Follows the revival through its stages: death pauses the game, the button only asks the host for
// a video, and nothing but the host's report brings the player back.
TEST_F(GameSceneTest, ADeadPlayerComesBackWhenTheHostReportsTheRewardedVideo) {
  Frames(1);
  // Below the maximum, so that the full health after the revival is a real change.
  SetStat("health", 20);
  Ok({{"cmd", "call"}, {"path", kPlayer}, {"component", "PlayerController"}, {"method", "Death"}});
  EXPECT_TRUE(Active("HUD/DeadScreen"));
  EXPECT_FALSE(Active("HUD/Stick"));
  // Stepping zero frames reads the clock without moving it.
  const double died_at = Ok({{"cmd", "step"}, {"frames", 0}})["time"];
  EXPECT_EQ(Step(1)["time"], died_at) << "paused";
  EXPECT_EQ(HostCalls(), std::vector<std::string>{"ShowYS"});

  ASSERT_TRUE(Click("HUD/DeadScreen/Revive"));
  EXPECT_EQ(HostCalls(), (std::vector<std::string>{"ShowYS", "ShowVideo"}));
  Step(1);
  EXPECT_TRUE(Active("HUD/DeadScreen")) << "no reward reported yet";

  // Plays the host's part by sending the message that reports a finished video. Until it arrives
  // the dead screen has to stay, even though the video was already requested.
  Ok({{"cmd", "host"}, {"object", "ShowADManager"}, {"method", "RewardCallBack"}, {"arg", ""}});
  Frames(1);
  EXPECT_FALSE(Active("HUD/DeadScreen"));
  EXPECT_EQ(Stat("health"), MaxStat("health"));
  EXPECT_TRUE(Active("HUD/Stick"));
  // The clock runs again; the bound of 0.9 leaves slack for a step that does not come out at
  // exactly one second.
  EXPECT_GT(Step(1)["time"].get<double>(), died_at + 0.9);
}

}  // namespace
}  // namespace wh::e2e

namespace wh::e2e {
namespace {

// Every on-screen action has a key that presses its control as a pointer would.
TEST_F(GameSceneTest, KeysPressTheOnScreenActionsAndPauseTogglesThePausePanel) {
  // A frame runs after the press and another after the release, so the game sees them as separate
  // events. Sent within one frame, they could cancel out.
  auto tap = [this](const std::string& key) {
    Ok({{"cmd", "key"}, {"key", key}, {"state", "down"}});
    Frames(1);
    Ok({{"cmd", "key"}, {"key", key}, {"state", "up"}});
    Frames(1);
  };
  Frames(2);
  const int energy = Stat("energy");
  tap("J");
  EXPECT_EQ(Stat("energy"), energy - 5) << "J attacks";

  tap("P");
  EXPECT_TRUE(Active("HUD/PausePanel"));
  // The first step gives the reference time and the second must not move it, so the frame in which
  // the pause began does not matter.
  const double paused_at = Step(1)["time"];
  EXPECT_DOUBLE_EQ(Step(1)["time"].get<double>(), paused_at) << "game time stands still";
  tap("J");
  EXPECT_EQ(Stat("energy"), energy - 5) << "the pause panel covers the action buttons";

  tap("P");
  EXPECT_FALSE(Active("HUD/PausePanel"));
  EXPECT_GT(Step(1)["time"].get<double>(), paused_at);
}

// The panel buttons click through the level's sound router.
TEST_F(GameSceneTest, PanelButtonsPlayTheClickSound) {
  // Counts how many of the five sources hold the click clip; each comparison adds 0 or 1. It does
  // not matter which source the router picks.
  auto click_voices = [this] {
    int n = 0;
    for (int i = 1; i <= 5; ++i) {
      n += Get("Sounder/Source" + std::to_string(i), "AudioSource", "clip") == "BtnDown";
    }
    return n;
  };
  Frames(2);
  // Starting from none proves that the one voice found below comes from the click.
  ASSERT_EQ(click_voices(), 0);
  ASSERT_TRUE(Click("HUD/Pause"));
  Frames(1);
  EXPECT_TRUE(Active("HUD/PausePanel"));
  EXPECT_EQ(click_voices(), 1);
}

// Walking into the base's area hands the camera its base viewpoint; leaving it gives the usual one back.
TEST_F(GameSceneTest, TheCameraLooksFromTheBaseViewpointWhileTheAnimalIsInTheBase) {
  auto viewpoint = [this] { return Get("Player/Camera", "FollowCamera", "viewpoint").get<std::string>(); };
  Frames(2);
  EXPECT_EQ(viewpoint(), "Player/CameraTarget");
  // Starts from a spot outside the base, so the next move is a true entry into its area.
  MoveTo(0, 20);
  MoveTo(0, -15);
  EXPECT_EQ(viewpoint(), "Player/CameraTargetInBase");
  const double high = GetObject("Player/Camera", "position")[1];
  MoveTo(0, 20);
  EXPECT_EQ(viewpoint(), "Player/CameraTarget");
  // The viewpoint's name changes at once, but the camera needs time to travel, so its height is
  // compared only after two seconds.
  Step(2.0);
  EXPECT_LT(GetObject("Player/Camera", "position")[1].get<double>(), high - 2.0) << "back down behind";
}

}  // namespace
}  // namespace wh::e2e
