/*
 * Checks scene changes made through the Loading component: the static LoadLevel call, the same
 * call by its registered name, and the routine that loads in the background. Each test loads a
 * first scene at once with LoadSceneNow, asks for a change and then runs frames, because the
 * switch comes at the end of a frame and not inside the call. Raw pointers taken before that frame
 * belong to the old scene and must not be followed after it.
 */
#include "game/core/loading.h"

#include "../game_test.h"
#include "engine/core/type_registry.h"
#include "engine/ui/register_ui.h"
#include "game/core/mono_pull.h"

namespace wh::testing {
namespace {

// Two scenes, each with its loading screen and progress bar; "game" also has a pool to tell a reload apart.
class LoadingTest : public TempDataTest {
 protected:
  LoadingTest() {
    RegisterUiTypes();
    const char* loading = R"({"name": "Loading", "components": [{"type": "Loading", "Back": "Loading/Screen",
                                "Progress": "Loading/Screen/Bar"}],
                              "children": [{"name": "Screen", "active": false, "children": [
                                {"name": "Bar", "components": [{"type": "Slider"}]}]}]})";
    Write("scenes/game.json", std::string(R"({"objects": [)") + loading +
                                  R"(, {"name": "Pull", "components": [{"type": "MonoPull"}]}]})");
    Write("scenes/menu.json", std::string(R"({"objects": [)") + loading + "]}");
  }
};

TEST_F(LoadingTest, LoadLevelShowsTheScreenThenReplacesTheSceneAtTheEndOfTheFrame) {
  engine.LoadSceneNow("game");
  // FindPath reaches the screen although the scene file makes it inactive.
  Object* screen = engine.FindPath("Loading/Screen");
  Loading::LoadLevel("menu");
  EXPECT_TRUE(screen->ActiveSelf());
  EXPECT_EQ(engine.ActiveScene().Name(), "game");
  Frames(1);
  EXPECT_EQ(engine.ActiveScene().Name(), "menu");
  EXPECT_FALSE(engine.FindPath("Loading/Screen")->ActiveSelf()) << "the new scene's screen starts hidden";
}

TEST_F(LoadingTest, ReloadingTheLevelMakesNewComponentsAndKeepsTheProgress) {
  StaticData::Init();
  StaticData::GoldCurrent = 4321;
  engine.LoadSceneNow("game");
  Loading* old_loading = Loading::Instance();
  // A Ref, unlike a raw pointer, can still be tested once the scene is gone: it then reads as
  // empty.
  Ref<MonoPull> old_pool = engine.FindComponent<MonoPull>();
  ASSERT_NE(old_loading, nullptr);
  Loading::LoadLevel("game");
  Frames(1);
  EXPECT_FALSE(old_pool);
  EXPECT_NE(engine.FindComponent<MonoPull>(), nullptr);
  Loading* new_loading = Loading::Instance();
  EXPECT_NE(new_loading, nullptr);
  // Comparing with old_loading would prove nothing, since the new component may be given the freed
  // address.
  EXPECT_EQ(new_loading, engine.FindComponent<Loading>()) << "found again in the new scene";
  // Init runs a second time here and has to leave the 4321 assigned after the first call in place.
  StaticData::Init();
  EXPECT_EQ(StaticData::GoldCurrent, 4321);
}

TEST_F(LoadingTest, ASceneControlCanCallLoadLevel) {
  engine.LoadSceneNow("menu");
  const MethodInfo* method = Registry::Of<Loading>().FindMethod("LoadLevel");
  ASSERT_NE(method, nullptr);
  ASSERT_TRUE(method->bindable);
  method->invoke(*Loading::Instance(), Json::array({"game"}));
  Frames(1);
  EXPECT_EQ(engine.ActiveScene().Name(), "game");
}

TEST_F(LoadingTest, TheBackgroundLoadMovesTheProgressBarThenSwitches) {
  engine.LoadSceneNow("game");
  Loading& loading = *Loading::Instance();
  std::vector<float> shown;
  loading.Progress->onValueChanged.AddListener([&](float v) { shown.push_back(v); });
  loading.StartRoutine("cr_LoadLevel", loading.cr_LoadLevel("menu"));
  EXPECT_EQ(engine.ActiveScene().Name(), "game");
  Frames(1);
  EXPECT_EQ(engine.ActiveScene().Name(), "game") << "the first frame builds the scene in the background";
  Frames(1);
  EXPECT_EQ(engine.ActiveScene().Name(), "menu");
  // The bar changes once during the whole load, to 0.9; no step to 1 is reported before the
  // switch.
  EXPECT_EQ(shown, (std::vector<float>{0.9f}));
}

}  // namespace
}  // namespace wh::testing
