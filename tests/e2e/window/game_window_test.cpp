// The game level in a real window (run under xvfb-run with Mesa's software renderer), driven through the
// automation console: the HUD is drawn where the scene places it, the player animal stands on the terrain,
// walks under the stick and the W key and turns, and creatures of several kinds stand around it under the
// mission box and its arrow. Screenshots stay under build/render-artifacts/.
#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/type_registry.h"
#include "tests/e2e/game_process.h"

namespace wh::e2e {
namespace {

const std::string kArtifacts = WH_BINARY_DIR "/render-artifacts/";
constexpr const char* kPlayer = "Player";

struct Rgb {
  int r, g, b;
};

struct Shot {
  int width = 0, height = 0;
  std::vector<unsigned char> pixels;  // RGB rows, top first

  Rgb At(int x, int y) const {
    const unsigned char* p = &pixels[(static_cast<size_t>(y) * width + x) * 3];
    return {p[0], p[1], p[2]};
  }
};

Shot Load(const std::string& path) {
  Shot shot;
  int channels = 0;
  unsigned char* data = stbi_load(path.c_str(), &shot.width, &shot.height, &channels, 3);
  if (!data) {
    ADD_FAILURE() << "cannot read " << path;
    return shot;
  }
  shot.pixels.assign(data, data + static_cast<size_t>(shot.width) * shot.height * 3);
  stbi_image_free(data);
  return shot;
}

struct Box {
  const char* what;
  int x0, y0, x1, y1;  // pixels of a 1280x720 frame, end exclusive
};

// The share of pixels in `box` for which `test(pixel)` holds.
template <typename Test>
double Share(const Shot& shot, const Box& box, Test test) {
  int hits = 0;
  for (int y = box.y0; y < box.y1; ++y) {
    for (int x = box.x0; x < box.x1; ++x) hits += test(shot.At(x, y)) ? 1 : 0;
  }
  return static_cast<double>(hits) / ((box.x1 - box.x0) * (box.y1 - box.y0));
}

// The share of pixels in `box` that differ clearly between two frames.
double ChangedShare(const Shot& a, const Shot& b, const Box& box) {
  int hits = 0;
  for (int y = box.y0; y < box.y1; ++y) {
    for (int x = box.x0; x < box.x1; ++x) {
      Rgb p = a.At(x, y), q = b.At(x, y);
      hits += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60 ? 1 : 0;
    }
  }
  return static_cast<double>(hits) / ((box.x1 - box.x0) * (box.y1 - box.y0));
}

class GameWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(kArtifacts);
    game = std::make_unique<GameProcess>(
        scratch, std::vector<std::string>{"--automation", "--scene", "game", "--size", "1280x720", "--data",
                                          DataDir(), "--prefs", scratch / "prefs.sqlite"});
  }

  Json Ok(const Json& command) {
    Json reply = game->Send(command);
    EXPECT_EQ(reply["ok"], true) << command.dump() << " -> " << reply.dump();
    return reply;
  }
  Json GetObject(const std::string& path, const std::string& field) {
    return Ok({{"cmd", "get"}, {"path", path}, {"field", field}})["value"];
  }
  bool Grounded() {
    return Ok({{"cmd", "get"},
               {"path", kPlayer},
               {"component", "PlayerController"},
               {"field", "isGrounded"}})["value"];
  }
  void Step(double seconds) { Ok({{"cmd", "step"}, {"seconds", seconds}}); }
  Shot Screenshot(const std::string& name) {
    const std::string path = kArtifacts + name + ".png";
    Json reply = Ok({{"cmd", "screenshot"}, {"path", path}});
    EXPECT_EQ(reply["width"], 1280);
    EXPECT_EQ(reply["height"], 720);
    return Load(path);
  }

  Scratch scratch;
  std::unique_ptr<GameProcess> game;
};

TEST_F(GameWindowTest, TheHudIsDrawnWhereTheSceneLaysItOut) {
  Step(1.0);
  const Shot hud = Screenshot("game_hud");
  Ok({{"cmd", "set"}, {"path", "HUD"}, {"field", "active"}, {"value", false}});
  const Shot world = Screenshot("game_without_hud");
  ASSERT_EQ(hud.width, 1280);
  ASSERT_EQ(world.width, 1280);

  // The bars' fills, inside their frames, in their own colours (full at the start of a level), left of the
  // numbers written over their middles.
  const Box hp{"health fill", 100, 30, 170, 42}, hunger{"hunger fill", 100, 64, 170, 76},
      energy{"energy fill", 100, 98, 170, 110};
  EXPECT_GT(Share(hud, hp, [](Rgb p) { return p.r > 180 && p.g < 90 && p.b < 90; }), 0.9) << hp.what;
  EXPECT_GT(Share(hud, hunger, [](Rgb p) { return p.r > 200 && p.g > 110 && p.g < 190 && p.b < 90; }), 0.9)
      << hunger.what;
  EXPECT_GT(Share(hud, energy, [](Rgb p) { return p.b > 200 && p.r < 120; }), 0.9) << energy.what;

  // Every other piece of the HUD covers the world behind it.
  const std::vector<Box> pieces = {
      {"bar labels", 30, 26, 76, 112},         {"bar numbers", 185, 28, 245, 112},
      {"level badge", 28, 136, 148, 174},      {"gold panel", 970, 26, 1156, 68},
      {"pause button", 1190, 30, 1250, 90},    {"stick", 60, 440, 280, 660},
      {"attack button", 1090, 530, 1190, 630}, {"jump button", 925, 593, 995, 663},
      {"grab button", 1105, 355, 1175, 425},
  };
  for (const Box& piece : pieces) {
    EXPECT_GT(ChangedShare(hud, world, piece), 0.2) << piece.what;
  }
  // Away from the HUD the two frames show the same world.
  EXPECT_LT(ChangedShare(hud, world, {"open field", 400, 265, 600, 320}), 0.01);
}

TEST_F(GameWindowTest, ThePlayerStandsOnTheTerrainAndWalksAndTurns) {
  Step(1.0);
  EXPECT_TRUE(Grounded()) << "the ground checker does not touch the terrain";
  const Json start = GetObject(kPlayer, "position");
  Step(1.0);
  const Json rested = GetObject(kPlayer, "position");
  EXPECT_NEAR(rested[1].get<double>(), start[1].get<double>(), 0.05) << "the player sinks or floats";
  const Shot standing = Screenshot("game_player_standing");
  // The animal is drawn in the middle of the lower half, in front of the camera.
  EXPECT_GT(Share(standing, {"player", 610, 330, 670, 500},
                  [](Rgb p) { return p.r > p.g + 20; }),  // brown hide against green grass
            0.3);

  Ok({{"cmd", "stick"}, {"x", 0.0}, {"y", 1.0}});
  Step(1.0);
  Ok({{"cmd", "stick"}, {"x", 0.0}, {"y", 0.0}});
  const Json walked = GetObject(kPlayer, "position");
  EXPECT_GT(std::hypot(walked[0].get<double>() - rested[0].get<double>(),
                       walked[2].get<double>() - rested[2].get<double>()),
            1.0);

  Ok({{"cmd", "key"}, {"key", "W"}, {"state", "down"}});
  Step(1.0);
  Ok({{"cmd", "key"}, {"key", "W"}, {"state", "up"}});
  const Json keyed = GetObject(kPlayer, "position");
  EXPECT_GT(std::hypot(keyed[0].get<double>() - walked[0].get<double>(),
                       keyed[2].get<double>() - walked[2].get<double>()),
            1.0);

  const double yaw = GetObject(kPlayer, "rotation_euler")[1];
  Ok({{"cmd", "stick"}, {"x", 1.0}, {"y", 0.0}});
  Step(0.5);
  Ok({{"cmd", "stick"}, {"x", 0.0}, {"y", 0.0}});
  const double turned = GetObject(kPlayer, "rotation_euler")[1];
  EXPECT_GT(std::abs(std::remainder(turned - yaw, 360.0)), 10.0);

  Step(0.5);
  EXPECT_TRUE(Grounded()) << "the player left the terrain while walking";
  Screenshot("game_player_walked");
}

TEST_F(GameWindowTest, CreaturesOfSeveralKindsStandAroundThePlayerUnderTheMissionBoxAndItsArrow) {
  Ok({{"cmd", "quit"}});
  ASSERT_EQ(game->Wait(), 0);
  game = std::make_unique<GameProcess>(
      scratch,
      std::vector<std::string>{"--automation", "--scene", "game", "--size", "1280x720", "--data", DataDir(),
                               "--prefs", scratch / "prefs.sqlite", "--level", "6", "--seed", "3"});
  for (int i = 0; i < 8; ++i)
    Step(0.5);  // the task's popup has faded (in steps: a busy machine draws slowly)

  // Three creatures of different kinds that the spawner placed, brought to known places ahead of the
  // player (left near, right near, right further), turned towards the camera.
  std::vector<std::string> kinds, paths;
  const Json pooled = Ok({{"cmd", "tree"}, {"path", "Pull"}});
  for (const Json& o : pooled["objects"]) {
    const std::string path = o["path"];
    const auto& components = o["components"];
    if (!o["active"].get<bool>() ||
        std::find(components.begin(), components.end(), "NPCBehaviour") == components.end())
      continue;
    const std::string model =
        Ok({{"cmd", "get"}, {"path", path}, {"component", "ModelRenderer"}, {"field", "model"}})["value"];
    if (std::find(kinds.begin(), kinds.end(), model) != kinds.end()) continue;
    kinds.push_back(model);
    paths.push_back(path);
    if (kinds.size() == 3) break;
  }
  ASSERT_EQ(kinds.size(), 3u) << "the spawner has placed creatures of three kinds by now";
  const double yaw = GetObject(kPlayer, "rotation_euler")[1].get<double>() * M_PI / 180.0;
  struct Flat {
    double x, z;
  };
  const Flat forward{std::sin(yaw), std::cos(yaw)}, right{std::cos(yaw), -std::sin(yaw)};
  const double places[3][2] = {{-7, 12}, {6, 9}, {13, 17}};  // (right, ahead) of the player, units
  for (size_t i = 0; i < 3; ++i) {
    const double x = places[i][0], z = places[i][1];
    Ok({{"cmd", "set"},
        {"path", paths[i]},
        {"field", "position"},
        {"value", {x * right.x + z * forward.x, 0.1, x * right.z + z * forward.z}}});
    Ok({{"cmd", "set"},
        {"path", paths[i]},
        {"field", "rotation_euler"},
        {"value", {0.0, yaw * 180.0 / M_PI + 150.0, 0.0}}});
  }
  Step(0.05);
  const Shot shown = Screenshot("game_mission");
  for (const std::string& path : paths)
    Ok({{"cmd", "set"}, {"path", path}, {"field", "active"}, {"value", false}});
  const Shot no_creatures = Screenshot("game_mission_no_creatures");
  Ok({{"cmd", "set"}, {"path", "Player/TaskArrow"}, {"field", "active"}, {"value", false}});
  Ok({{"cmd", "set"}, {"path", "HUD/MissionBox"}, {"field", "active"}, {"value", false}});
  const Shot hidden = Screenshot("game_mission_hidden");

  // Each creature covers the ground where it was put.
  const Box creatures[3] = {{"left, near", 370, 215, 445, 310},
                            {"right, near", 845, 280, 905, 335},
                            {"right, further", 960, 242, 1008, 284}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_GT(ChangedShare(shown, no_creatures, creatures[i]), 0.12) << creatures[i].what << ": " << kinds[i];
  }

  // The box: a dark panel at the top centre, the description in white on its first line and the progress
  // with its bar below.
  const Box panel{"mission box", 390, 20, 890, 104}, task{"task line", 390, 24, 890, 64},
      progress{"progress text", 800, 70, 880, 100};
  auto white = [](Rgb p) { return p.r > 200 && p.g > 200 && p.b > 200; };
  EXPECT_GT(ChangedShare(no_creatures, hidden, panel), 0.3) << panel.what;
  EXPECT_GT(Share(shown, task, white), 0.04) << "the description's ink";
  EXPECT_LT(Share(hidden, task, white), 0.01);
  auto gold = [](Rgb p) { return p.r > 200 && p.g > 170 && p.b < 140; };
  EXPECT_GT(Share(shown, progress, gold), 0.01) << "the yellow 0/5";
  EXPECT_LT(Share(hidden, progress, gold), 0.002);

  // The arrow: a yellow shape above the animal, gone when the arrow is hidden.
  const Box above{"above the player", 500, 160, 780, 320};
  auto yellow = [](Rgb p) { return p.r > 190 && p.g > 150 && p.b < 90; };
  EXPECT_GT(Share(shown, above, yellow), 0.01) << above.what;
  EXPECT_LT(Share(hidden, above, yellow), 0.001);
}

}  // namespace
}  // namespace wh::e2e
