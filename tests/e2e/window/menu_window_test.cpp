// The menu's screens and the level's upgrade panel in a real window at a landscape, a wide phone and a
// portrait size: every control lies on the screen and no two controls of a screen overlap, checked on the
// rectangles the UI laid out; a pixel check that each screen was drawn; the screenshots stay under
// build/render-artifacts/ for a person to look at.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/type_registry.h"
#include "tests/e2e/game_process.h"

namespace wh::e2e {
namespace {

const std::string kArtifacts = WH_BINARY_DIR "/render-artifacts/";

struct Size {
  int width, height;
  std::string Name() const { return std::to_string(width) + "x" + std::to_string(height); }
};

struct Rect {
  std::string path;
  double x0, y0, x1, y1;
  bool Overlaps(const Rect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

class MenuWindowTest : public ::testing::TestWithParam<Size> {
 protected:
  void Start(const std::string& scene, const std::vector<std::string>& more = {}) {
    std::filesystem::create_directories(kArtifacts);
    std::vector<std::string> args{"--automation",           "--scene", scene,     "--size",
                                  GetParam().Name(),        "--data",  DataDir(), "--prefs",
                                  scratch / "prefs.sqlite", "--host",  "record"};
    args.insert(args.end(), more.begin(), more.end());
    game = std::make_unique<GameProcess>(scratch, args);
    Ok({{"cmd", "step"}, {"frames", 2}});
  }
  Json Ok(const Json& command) {
    Json reply = game->Send(command);
    EXPECT_EQ(reply["ok"], true) << command.dump() << " -> " << reply.dump();
    return reply;
  }
  void Click(const std::string& path) {
    EXPECT_EQ(Ok({{"cmd", "click"}, {"path", path}})["clicked"], true) << path;
    Ok({{"cmd", "step"}, {"frames", 2}});
  }
  Rect RectOf(const std::string& path) {
    Json r = Ok(
        {{"cmd", "get"}, {"path", path}, {"component", "RectTransform"}, {"field", "screen_rect"}})["value"];
    const double x = r["position"][0], y = r["position"][1], w = r["size"][0], h = r["size"][1];
    return {path, x, y, x + w, y + h};
  }
  // Each of `paths` on the screen, and none overlapping another.
  void ExpectLaidOut(const std::vector<std::string>& paths) {
    const Size size = GetParam();
    std::vector<Rect> rects;
    for (const std::string& path : paths) rects.push_back(RectOf(path));
    for (size_t i = 0; i < rects.size(); ++i) {
      const Rect& a = rects[i];
      EXPECT_TRUE(a.x0 >= 0 && a.y0 >= 0 && a.x1 <= size.width && a.y1 <= size.height)
          << a.path << " is clipped at " << size.Name() << ": " << a.x0 << "," << a.y0 << " - " << a.x1 << ","
          << a.y1;
      EXPECT_GT(a.x1 - a.x0, 20) << a.path << " is too small to press";
      for (size_t j = i + 1; j < rects.size(); ++j) {
        EXPECT_FALSE(a.Overlaps(rects[j]))
            << a.path << " overlaps " << rects[j].path << " at " << size.Name();
      }
    }
  }
  // Saves the screen and checks that it is not one flat colour; the mean brightness (0..255) of its top
  // tenth, where the sky is.
  double Screenshot(const std::string& name) {
    const std::string path = kArtifacts + name + "_" + GetParam().Name() + ".png";
    Json reply = Ok({{"cmd", "screenshot"}, {"path", path}});
    EXPECT_EQ(reply["width"], GetParam().width);
    EXPECT_EQ(reply["height"], GetParam().height);
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &channels, 3);
    if (!pixels) {
      ADD_FAILURE() << "cannot read " << path;
      return 0;
    }
    int differing = 0;
    for (int i = 0; i < w * h; i += 97)
      differing += pixels[i * 3] != pixels[0] || pixels[i * 3 + 1] != pixels[1];
    double sky = 0;
    const int top = w * (h / 10);
    for (int i = 0; i < top * 3; ++i) sky += pixels[i];
    stbi_image_free(pixels);
    EXPECT_GT(differing, 100) << path << " is blank";
    return sky / (top * 3);
  }

  Scratch scratch;
  std::unique_ptr<GameProcess> game;
};

TEST_P(MenuWindowTest, TheMenuTheLevelSelectAndTheWheelFitTheScreen) {
  Start("menu");
  Screenshot("menu_start");
  ExpectLaidOut({"StartScreen/Title", "StartScreen/Subtitle", "StartScreen/Play"});
  Click("StartScreen/Play");
  Screenshot("menu_main");
  ExpectLaidOut({"Menu/Gold", "Menu/Title", "Menu/Subtitle", "Menu/Play", "Menu/WheelButton", "Menu/RateUs",
                 "Menu/FreeGames", "Menu/Email", "Menu/MoreGame", "Menu/Policy", "Menu/Zhuxiao",
                 "Menu/Exit"});

  Click("Menu/Play");
  Screenshot("menu_levels");
  std::vector<std::string> levels{"LevelSelect/Title", "LevelSelect/Prew", "LevelSelect/Back",
                                  "LevelSelect/Forw"};
  for (int level = 1; level <= 10; ++level)
    levels.push_back("LevelSelect/Levels/Block_1/" + std::to_string(level));
  ExpectLaidOut(levels);
  Click("LevelSelect/Back");

  Click("Menu/WheelButton");
  Screenshot("menu_wheel");
  ExpectLaidOut(
      {"Wheel/Panel/Title", "Wheel/Panel/Gold", "Wheel/Panel/Disc", "Wheel/Panel/Spin", "Wheel/Panel/Close"});
  ExpectLaidOut({"Wheel/Panel/Box"});
}

TEST_P(MenuWindowTest, TheUpgradePanelFitsTheScreen) {
  Start("game");
  // The control that opens it sits clear of the level's HUD.
  for (const char* hud : {"HUD/Gold", "HUD/MissionBox", "HUD/Achievements", "HUD/Pause", "HUD/Grab",
                          "HUD/Attack", "HUD/Level", "HUD/HpBar"}) {
    ExpectLaidOut({"HUD/Upgrade", hud});
  }
  Click("HUD/Upgrade");
  Screenshot("game_shop");
  ExpectLaidOut({"Shop/Panel/Box"});
  std::vector<std::string> panel{"Shop/Panel/Title", "Shop/Panel/Crit", "Shop/Panel/Gold",
                                 "Shop/Panel/Close"};
  for (const char* stat : {"health", "hunger", "energy", "damage", "armor", "regenHp"}) {
    panel.push_back(std::string("Shop/Panel/Rows/") + stat);
    const std::string row = std::string("Shop/Panel/Rows/") + stat + "/";
    ExpectLaidOut({row + "Name", row + "Level", row + "Gain", row + "Coin", row + "Price", row + "Buy"});
  }
  ExpectLaidOut(panel);
}

TEST_P(MenuWindowTest, ANightLevelIsDarkAndADayLevelBright) {
  // The sky alone: the HUD's top row (bars, mission box, gold) would darken the band measured.
  auto sky = [this](const std::string& name) {
    Ok({{"cmd", "set"}, {"path", "HUD"}, {"field", "active"}, {"value", false}});
    return Screenshot(name);
  };
  Start("game", {"--level", "4"});
  const double night = sky("game_night_level");
  Start("game", {"--level", "5"});
  const double day = sky("game_day_level");
  EXPECT_LT(night, 60) << "the night sky";
  EXPECT_GT(day, night + 40) << "the day sky";
}

INSTANTIATE_TEST_SUITE_P(Sizes, MenuWindowTest,
                         ::testing::Values(Size{1280, 720}, Size{2400, 1080}, Size{800, 1280}),
                         [](const auto& info) { return info.param.Name(); });

}  // namespace
}  // namespace wh::e2e
