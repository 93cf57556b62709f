#include "engine/ui/joystick.h"

#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace wh::test {
namespace {

// A stick of radius 50 centred at (200, 500) on a canvas drawn at 2 screen pixels per unit, so the
// stick's centre is at (400, 1000) on the 2560x1440 screen and its radius is 100 screen pixels.
class Stick : public UiFixture {
 protected:
  Stick() {
    ui.SetScreenSize({2560, 1440});
    canvas.GetComponent<Canvas>()->scale_factor = 2;
    knob.anchor_min = knob.anchor_max = knob.pivot = glm::vec2(0.5f);
    knob.size_delta = {40, 40};
    knob.GetObject().AddComponent<ImageWidget>();
    stick.radius = 50;
    stick.knob = &knob;
  }
  Object& canvas = MakeCanvas();
  Object& base = MakeElement("Stick", canvas, {150, 450}, {100, 100});
  Joystick& stick = base.AddComponent<Joystick>();
  RectTransform& knob = engine.CreateObject("Knob", &base).AddComponent<RectTransform>();
  Input& input = engine.GetInput();
  const glm::vec2 kCentre{400, 1000};
};

TEST_F(Stick, AxesFollowTheDragAndTheKnobFollowsThePointer) {
  ASSERT_TRUE(ui.PointerDown(3, kCentre + glm::vec2(20, 0)));  // pressing on the knob image works too
  EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 0.2f);
  ui.PointerMove(3, kCentre + glm::vec2(-60, -80));  // up and left, exactly on the rim
  EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), -0.6f);
  EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 0.8f);        // screen up is a positive axis
  EXPECT_EQ(knob.anchored_position, glm::vec2(-30, -40));  // canvas units
  ui.UpdateLayout();
  EXPECT_EQ(knob.ScreenRect().Centre(), kCentre + glm::vec2(-60, -80));
}

TEST_F(Stick, DragBeyondTheRadiusIsClampedToTheRim) {
  ui.PointerDown(kMousePointer, kCentre);
  ui.PointerMove(kMousePointer, kCentre + glm::vec2(0, 400));  // far below, outside the stick
  EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), -1.0f);
  EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 0.0f);
  EXPECT_EQ(knob.anchored_position, glm::vec2(0, 50));
  ui.PointerMove(kMousePointer, kCentre + glm::vec2(300, -300));
  EXPECT_NEAR(stick.Axes().x, std::sqrt(0.5f), 1e-5f);
  EXPECT_NEAR(stick.Axes().y, std::sqrt(0.5f), 1e-5f);
  EXPECT_NEAR(glm::length(knob.anchored_position), 50.0f, 1e-4f);
}

TEST_F(Stick, ReleaseSpringsBackAndOtherFingersDoNotTakeIt) {
  ui.PointerDown(1, kCentre + glm::vec2(50, 0));
  ui.PointerDown(2, kCentre + glm::vec2(-50, 0));  // a second finger on the stick
  ui.PointerMove(2, kCentre + glm::vec2(-90, 0));
  EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 0.5f);
  ui.PointerUp(2, kCentre);
  EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 0.5f);
  ui.PointerUp(1, kCentre + glm::vec2(100, 0));
  EXPECT_EQ(input.Stick(), glm::vec2(0.0f));
  EXPECT_EQ(knob.anchored_position, glm::vec2(0.0f));
  EXPECT_FALSE(stick.IsHeld());
}

TEST_F(Stick, HidingTheStickLetsGoAndItTakesNoPressesWhileHidden) {
  ui.PointerDown(kMousePointer, kCentre + glm::vec2(0, -100));
  ASSERT_FLOAT_EQ(input.GetAxis("Vertical"), 1.0f);
  stick.Show(false);
  EXPECT_FALSE(base.ActiveSelf());
  EXPECT_EQ(input.Stick(), glm::vec2(0.0f));
  EXPECT_EQ(knob.anchored_position, glm::vec2(0.0f));
  ui.PointerMove(kMousePointer, kCentre + glm::vec2(100, 0));
  ui.PointerUp(kMousePointer, kCentre);
  EXPECT_FALSE(ui.PointerDown(kMousePointer, kCentre));
  EXPECT_EQ(input.Stick(), glm::vec2(0.0f));
  stick.Show(true);
  EXPECT_TRUE(ui.PointerDown(kMousePointer, kCentre + glm::vec2(60, 0)));
  EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 0.6f);
}

TEST_F(Stick, WhileTheStickIsHiddenNoSourceWalks) {
  input.SetStick({0.3f, 0.4f});  // the automation console's stick
  input.SetController({-0.5f, 0.0f});
  input.SetKey("W", true);
  ASSERT_NE(input.GetAxis("Vertical"), 0.0f);
  stick.Show(false);
  EXPECT_EQ(input.GetAxis("Vertical"), 0.0f);
  EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
  EXPECT_TRUE(input.GetKey("W")) << "keys still read as keys, for the buttons' shortcuts";
  stick.Show(true);
  EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 1.0f);
  EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 0.3f - 0.5f);

  stick.Show(false);
  engine.DestroyImmediate(base);
  EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 1.0f) << "a scene without the stick walks freely";
}

TEST_F(Stick, AnIdleStickLeavesAxesWrittenElsewhere) {
  input.SetStick({0.3f, -0.4f});  // the automation console's stick
  Tap({50, 50});                  // a press outside the stick
  ui.UpdateLayout();
  EXPECT_EQ(input.Stick(), glm::vec2(0.3f, -0.4f));
}

}  // namespace
}  // namespace wh::test
