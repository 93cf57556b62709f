// The level's HUD and its panels laid out at the screen sizes the game meets (16:9 at two sizes, a wide
// phone held sideways, a tall one held upright): every piece inside the screen, no two pieces on each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../scene_test.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/core/static_data.h"
#include "game/ui/test_ui.h"

namespace wh {
namespace {

struct Piece {
  std::string path;
  UiRect box;  // the element with everything drawn under it
};

class HudLayoutTest : public testing::SceneTest {
 protected:
  // The first mission with the debug tools on, so that the tutorial button and the debug panel's toggle
  // are there too.
  HudLayoutTest() {
    StaticData::MissionLevel = 1;
    DebugToolsEnabled = true;
    engine.LoadSceneNow("game");
    engine.RunFrame(1.0f / 60);
  }
  ~HudLayoutTest() override { DebugToolsEnabled = debug_tools_were_on; }

  // The box round an element and its active descendants that are drawn.
  static void Grow(const Object& o, UiRect& box, bool& any) {
    if (!o.ActiveSelf()) return;
    if (const RectTransform* rect = o.GetComponent<RectTransform>(); rect && o.GetComponent<Graphic>()) {
      const UiRect r = rect->ScreenRect();
      if (!any) {
        box = r;
        any = true;
      } else {
        const glm::vec2 low = glm::min(box.position, r.position);
        const glm::vec2 high = glm::max(box.position + box.size, r.position + r.size);
        box = {low, high - low};
      }
    }
    for (const auto& child : o.Children()) Grow(*child, box, any);
  }
  // The active children of `parent`, each with its box.
  std::vector<Piece> Pieces(const std::string& parent, const std::vector<std::string>& skip = {}) {
    std::vector<Piece> out;
    const Object* root = engine.FindPath(parent);
    if (!root) {
      ADD_FAILURE() << "no " << parent;
      return out;
    }
    for (const auto& child : root->Children()) {
      if (std::find(skip.begin(), skip.end(), child->Name()) != skip.end()) continue;
      UiRect box;
      bool any = false;
      Grow(*child, box, any);
      if (any) out.push_back({parent + "/" + child->Name(), box});
    }
    return out;
  }
  void ExpectApartAndOnScreen(const std::vector<Piece>& pieces, glm::vec2 screen) {
    for (const Piece& p : pieces) {
      EXPECT_TRUE(p.box.position.x >= -0.5f && p.box.position.y >= -0.5f &&
                  p.box.position.x + p.box.size.x <= screen.x + 0.5f &&
                  p.box.position.y + p.box.size.y <= screen.y + 0.5f)
          << p.path << " is cut off: " << p.box.position.x << ", " << p.box.position.y << " size "
          << p.box.size.x << " x " << p.box.size.y;
    }
    for (size_t i = 0; i < pieces.size(); ++i) {
      for (size_t j = i + 1; j < pieces.size(); ++j) {
        const UiRect &a = pieces[i].box, &b = pieces[j].box;
        const bool apart = a.position.x + a.size.x <= b.position.x ||
                           b.position.x + b.size.x <= a.position.x ||
                           a.position.y + a.size.y <= b.position.y || b.position.y + b.size.y <= a.position.y;
        EXPECT_TRUE(apart) << pieces[i].path << " overlaps " << pieces[j].path;
      }
    }
  }
  void Show(const std::string& path, bool shown) {
    if (Object* o = engine.FindPath(path)) o->SetActive(shown);
  }
  const bool debug_tools_were_on = DebugToolsEnabled;
};

const glm::vec2 kScreens[] = {{1280, 720}, {1920, 1080}, {2400, 1080}, {800, 1280}};
// Covers the whole screen on purpose, shown one at a time over the rest.
const std::vector<std::string> kOverlays = {"DamageFlash", "SleepImage", "PausePanel", "DeadScreen"};

TEST_F(HudLayoutTest, EveryHudPieceFitsTheScreenApartFromTheOthers) {
  // Every button the level may offer, at once.
  for (const char* piece :
       {"HUD/Eat", "HUD/Ally", "HUD/Sleep", "HUD/Grab", "HUD/Message", "HUD/NewAchievement"})
    Show(piece, true);
  for (glm::vec2 screen : kScreens) {
    SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
    ui.SetScreenSize(screen);
    ui.UpdateLayout();
    std::vector<Piece> pieces = Pieces("HUD", kOverlays);
    EXPECT_GE(pieces.size(), 14u);
    Piece toggle{"DebugPanel/Toggle", {}};
    bool drawn = false;
    Grow(Find(toggle.path), toggle.box, drawn);
    EXPECT_TRUE(drawn);
    pieces.push_back(toggle);
    ExpectApartAndOnScreen(pieces, screen);
  }
}

TEST_F(HudLayoutTest, ThePanelsButtonsAndTitlesFitTheScreenApartFromEachOther) {
  for (const char* panel : {"HUD/PausePanel", "HUD/DeadScreen"}) {
    Show(panel, true);
    for (glm::vec2 screen : kScreens) {
      SCOPED_TRACE(std::string(panel) + " at " + std::to_string(int(screen.x)) + "x" +
                   std::to_string(int(screen.y)));
      ui.SetScreenSize(screen);
      ui.UpdateLayout();
      const std::vector<Piece> pieces = Pieces(panel);
      EXPECT_GE(pieces.size(), 3u);
      ExpectApartAndOnScreen(pieces, screen);
    }
    Show(panel, false);
  }
}

}  // namespace
}  // namespace wh
