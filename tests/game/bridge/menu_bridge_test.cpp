// The host-controlled items and the timed advertisement as the real menu scene places them: each item asks
// the host as the menu opens and follows its answer, and the timer is there for the whole program.
#include <string>
#include <vector>

#include "../game_test.h"
#include "engine/ui/button.h"
#include "engine/ui/text_widget.h"
#include "game/bridge/time_game.h"

namespace wh::testing {
namespace {

// Uses the shipped menu scene, not one written by the test, so a wrong name or component in that
// file fails here.
class MenuBridgeTest : public GameTest {
 protected:
  MenuBridgeTest() {
    // Must come before the load, because the scene file names its components by type.
    RegisterAllTypes();
    // Loads at once, so the items' requests are recorded before a test body starts.
    engine.LoadSceneNow("menu");
  }
  const std::vector<HostCall>& Calls() { return engine.GetHost().Calls(); }
  Object& Find(const std::string& path) {
    Object* object = engine.FindPath(path);
    if (!object) ADD_FAILURE() << "no object " << path;
    // The failure is already noted; the new object only gives the caller a valid reference to go
    // on with.
    return object ? *object : engine.CreateObject("missing");
  }
};

TEST_F(MenuBridgeTest, EachItemAsksTheHostAsTheMenuOpens) {
  std::vector<std::vector<std::string>> asked;
  for (const HostCall& call : Calls()) {
    // Each call becomes one row, the method followed by its arguments, so a single comparison
    // fixes the number, order and content of the requests.
    std::vector<std::string> line{call.method};
    line.insert(line.end(), call.args.begin(), call.args.end());
    asked.push_back(line);
  }
  EXPECT_EQ(asked, (std::vector<std::vector<std::string>>{{"SetEmail", "Email", "setEmail", "-1"},
                                                          {"SetMoreGame", "MoreGame", "setMoreGame", "-1"},
                                                          {"SetPolicy", "Policy", "setPolicy", "-1"},
                                                          {"SetZhuxiao", "Zhuxiao", "setZhuxiao", "-1"}}));
  EXPECT_FALSE(Find("Menu/Email").GetComponent<Button>()) << "the address is a line of text";
  for (const auto& line : log->Since(first_line)) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

TEST_F(MenuBridgeTest, TheAnswersShowTheAddressHideOnMinusOneAndButtonsForwardTheirPress) {
  // Three answers travel in one frame: an address to show, a "-1" that hides its item and a "1"
  // that leaves its item visible.
  engine.PostHostMessage("Email", "setEmail", "12345");
  engine.PostHostMessage("Zhuxiao", "setZhuxiao", "-1");
  engine.PostHostMessage("Policy", "setPolicy", "1");
  Frames(1);
  EXPECT_EQ(Find("Menu/Email").GetComponent<TextWidget>()->text, "客服邮箱：12345@wildhorn.example");
  EXPECT_FALSE(Find("Menu/Zhuxiao").ActiveSelf());
  EXPECT_TRUE(Find("Menu/Policy").ActiveSelf());
  EXPECT_TRUE(log->Contains("隐藏Zhuxiao"));

  for (const char* item : {"MoreGame", "Policy"}) {
    Find(std::string("Menu/") + item).GetComponent<Button>()->Click();
    EXPECT_EQ(Calls().back().method, item);
    EXPECT_TRUE(Calls().back().args.empty());
  }
}

TEST_F(MenuBridgeTest, TheTimedAdvertisementRunsFromTheMenuOnAndStaysOneAcrossItsReloads) {
  // The timer comes from the menu scene itself; the test creates none.
  ASSERT_TRUE(TimeGame::instance);
  TimeGame* timer = TimeGame::instance.Get();
  EXPECT_EQ(timer->TargetTime, 60.0f) << "from the build settings";
  // The reload brings the scene's own TimeGame in again. The newcomer has to remove itself: the
  // instance stays the same object and only one component is left.
  engine.LoadScene("menu");
  Frames(2);
  EXPECT_EQ(TimeGame::instance.Get(), timer);
  EXPECT_EQ(engine.FindComponents<TimeGame>().size(), 1u);
}

}  // namespace
}  // namespace wh::testing
