// A small UI world for the tests: an engine, its UI system on a 1280x720 screen, and helpers that build
// canvases and elements placed by their top-left corner in canvas units.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image_widget.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/register_ui.h"
#include "engine/ui/ui_system.h"
#include "tests/support/log_capture.h"

namespace wh::test {

// A target for button bindings: two bindable operations and one that only host messages may call.
class Counter : public Component {
 public:
  int hits = 0;
  int secret_calls = 0;
  static void Describe(TypeBuilder<Counter>& t) {
    t.Bind("Hit", &Counter::Hit).Bind("Add", &Counter::Add).Receive("Secret", &Counter::Secret);
  }
  void Hit() { ++hits; }
  void Add(int amount) { hits += amount; }
  void Secret() { ++secret_calls; }
};

class UiFixture : public ::testing::Test {
 protected:
  UiFixture() {
    RegisterUiTypes();
    Registry::Register<Counter>("UiTestCounter");
    ui.SetScreenSize({1280, 720});
  }

  // A canvas of one screen pixel per canvas unit.
  Object& MakeCanvas(const std::string& name = "Canvas", int sorting_order = 0) {
    Object& object = engine.CreateObject(name);
    Canvas& canvas = object.AddComponent<Canvas>();
    canvas.scale_mode = CanvasScaleMode::ConstantPixelSize;
    canvas.sorting_order = sorting_order;
    object.AddComponent<RectTransform>();
    return object;
  }

  // An element with its top-left corner at `corner` of its parent's top-left, `size` big.
  Object& MakeElement(const std::string& name, Object& parent, glm::vec2 corner, glm::vec2 size) {
    Object& object = engine.CreateObject(name, &parent);
    RectTransform& rect = object.AddComponent<RectTransform>();
    rect.anchor_min = rect.anchor_max = rect.pivot = glm::vec2(0.0f);
    rect.anchored_position = corner;
    rect.size_delta = size;
    return object;
  }

  // A button with an image, counting its clicks in `clicks`.
  Button& MakeButton(const std::string& name, Object& parent, glm::vec2 corner, glm::vec2 size, int& clicks) {
    Object& object = MakeElement(name, parent, corner, size);
    object.AddComponent<ImageWidget>();
    Button& button = object.AddComponent<Button>();
    button.onClick.AddListener([&clicks] { ++clicks; });
    return button;
  }

  // A press and release at one point, as a tap.
  void Tap(glm::vec2 position, PointerId id = kMousePointer) {
    ui.PointerDown(id, position);
    ui.PointerUp(id, position);
  }

  Engine engine;
  UiSystem ui{engine};
};

}  // namespace wh::test
