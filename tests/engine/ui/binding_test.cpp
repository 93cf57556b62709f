/*
 * Loads a scene whose buttons name their click operations as data, clicks them through the UI
 * system and checks the effect on a counter and in the log. A binding names a target object, a
 * component type, a method and optional arguments, and a refused one is logged without stopping
 * those after it. The types must be registered before the scene is loaded, since the file refers
 * to them by name.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/type_registry.h"
#include "ui_fixture.h"

namespace wh::test {
namespace {

namespace fs = std::filesystem;

// Buttons whose clicks are bound in a scene file to operations of a UiTestCounter.
class SceneBindings : public ::testing::Test {
 protected:
  SceneBindings() {
    RegisterUiTypes();
    // The name given here, not the C++ class name, is what "type" and "component" in the scene
    // must match.
    Registry::Register<Counter>("UiTestCounter");
    fs::create_directories(dir / "scenes");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // engine reads it.
    std::ofstream(dir / "scenes" / "bound.json") << R"({"objects": [
      {"name": "Shop", "components": [{"type": "UiTestCounter"}]},
      {"name": "Canvas", "components": [{"type": "Canvas", "scale_mode": "ConstantPixelSize"}, {"type": "RectTransform"}],
       "children": [
        {"name": "Buy", "components": [
          {"type": "RectTransform", "anchored_position": [-400, 0]},
          {"type": "Button", "click_bindings": [
            {"target": "Shop", "component": "UiTestCounter", "method": "Hit"},
            {"target": "Shop", "component": "UiTestCounter", "method": "Add", "args": [10]}]}]},
        {"name": "Cheat", "components": [
          {"type": "RectTransform", "anchored_position": [-200, 0]},
          {"type": "Button", "click_bindings": [
            {"target": "Shop", "component": "UiTestCounter", "method": "Secret"},
            {"target": "Shop", "component": "UiTestCounter", "method": "Missing"},
            {"target": "Shop", "component": "Canvas", "method": "Hit"},
            {"target": "Shop", "component": "UiTestCounter", "method": "Add", "args": ["ten"]},
            {"target": "Shop", "component": "UiTestCounter", "method": "Hit"}]}]}
      ]}
    ]})";
    engine = std::make_unique<Engine>(EngineConfig{dir.string(), 1});
    engine->LoadSceneNow("bound");
    ui = std::make_unique<UiSystem>(*engine);
    counter = engine->FindPath("Shop")->GetComponent<Counter>();
  }
  // The UI system refers to the engine and must go first; the scene folder is removed once neither
  // is left.
  ~SceneBindings() override {
    ui.reset();
    engine.reset();
    fs::remove_all(dir);
  }
  // The process id keeps test runs going on at the same time out of each other's folders.
  fs::path dir = fs::temp_directory_path() / ("wh_ui_binding_test_" + std::to_string(::getpid()));
  std::unique_ptr<Engine> engine;
  std::unique_ptr<UiSystem> ui;
  // Points into the engine's scene, so it dangles once "Shop" is destroyed.
  Counter* counter = nullptr;
  LogCapture log;
};

TEST_F(SceneBindings, ClickCallsTheBoundOperationsInOrderWithTheirArguments) {
  ASSERT_TRUE(ui->Click(*engine->FindPath("Canvas/Buy")));
  // Hit adds 1 and Add adds its argument 10, so one click makes 11.
  EXPECT_EQ(counter->hits, 11);
  EXPECT_FALSE(log.Lines().Contains("cannot call"));
  // Bindings are scene data: removing the listeners added from code leaves them.
  engine->FindPath("Canvas/Buy")->GetComponent<Button>()->onClick.RemoveAllListeners();
  // The screen's centre is at x = 640, and the button's anchored position of -400 puts it at 240.
  // Going through the pointer checks the same bindings by way of a press and release.
  ui->PointerDown(kMousePointer, {240, 360});  // the centre of "Buy" on the 1280x720 screen
  ui->PointerUp(kMousePointer, {240, 360});
  EXPECT_EQ(counter->hits, 22);
}

TEST_F(SceneBindings, RefusedBindingsAreLoggedAndTheRestStillRun) {
  // The click itself succeeds even though four of the five bindings are refused.
  ASSERT_TRUE(ui->Click(*engine->FindPath("Canvas/Cheat")));
  EXPECT_EQ(counter->secret_calls, 0);
  EXPECT_EQ(counter->hits, 1);  // only the last, valid binding
  EXPECT_TRUE(
      log.Lines().Contains("Canvas/Cheat: cannot call UiTestCounter.Secret: the operation is not bindable"));
  EXPECT_TRUE(log.Lines().Contains("cannot call UiTestCounter.Missing: the component type has no operation"));
  // Here the object is found but lacks the component, which gets a different message from a
  // missing operation.
  EXPECT_TRUE(log.Lines().Contains("cannot call Canvas.Hit: \"Shop\" has no component of that type"));
  EXPECT_TRUE(log.Lines().Contains("cannot call UiTestCounter.Add: expected a whole number"));
}

TEST_F(SceneBindings, ACopiedButtonKeepsItsBindingsButNotItsCodeListeners) {
  Object& original = *engine->FindPath("Canvas/Buy");
  int listened = 0;
  original.GetComponent<Button>()->onClick.AddListener([&] { ++listened; });
  // The bindings still aim at "Shop", which lies outside the copied object.
  Object& copy = engine->Instantiate(original, engine->FindPath("Canvas"));
  // Moved away so that the copy does not lie over the original.
  copy.GetComponent<RectTransform>()->anchored_position = {400, 0};
  ASSERT_TRUE(ui->Click(copy));
  // 11 and not 22: the copy's bindings ran once and the original's did not run.
  EXPECT_EQ(counter->hits, 11);
  EXPECT_EQ(listened, 0);
}

TEST_F(SceneBindings, ABindingToADestroyedTargetIsRefused) {
  engine->DestroyImmediate(*engine->FindPath("Shop"));
  // The counter must not be read from here on, as it went with "Shop"; the log is the only
  // evidence.
  ASSERT_TRUE(ui->Click(*engine->FindPath("Canvas/Buy")));
  // One message for each of the two bindings of "Buy", so the first refusal does not hide the
  // second.
  EXPECT_EQ(log.Lines().Count("the target object no longer exists"), 2u);
}

}  // namespace
}  // namespace wh::test
