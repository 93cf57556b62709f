/*
 * Presses and drags a slider through the UI system, then checks its value, the order of its events
 * and the rectangles of its fill and handle. The fixture records each event as text in one list,
 * so order and count are compared together. Values change as soon as the pointer call is made, but
 * fill and handle rectangles are read after UpdateLayout.
 */
#include "engine/ui/slider.h"

#include <gtest/gtest.h>

#include <vector>

#include "ui_fixture.h"

namespace wh::test {
namespace {

// A slider over x 100..300, y 50..70, with a fill area holding the fill and a handle.
class SliderPress : public UiFixture {
 protected:
  // All members exist by the time this body runs, so the slider can be given pointers to the fill
  // and handle transforms. Both start stretched over the slider with no extra size; the handle
  // then gets 10 units of width.
  SliderPress() {
    for (RectTransform* r : {&fill, &handle}) {
      r->anchor_min = glm::vec2(0);
      r->anchor_max = glm::vec2(1);
      r->size_delta = glm::vec2(0);
    }
    handle.size_delta = {10, 0};
    slider.fill_rect = &fill;
    slider.handle_rect = &handle;
    slider.onPointerDown.AddListener([this] { events.push_back("down"); });
    slider.onPointerUp.AddListener([this] { events.push_back("up"); });
    slider.onValueChanged.AddListener([this](float v) { events.push_back("value " + std::to_string(v)); });
  }
  Object& canvas = MakeCanvas();
  Object& object = MakeElement("Slider", canvas, {100, 50}, {200, 20});
  Slider& slider = object.AddComponent<Slider>();
  RectTransform& fill = engine.CreateObject("Fill", &object).AddComponent<RectTransform>();
  RectTransform& handle = engine.CreateObject("Handle", &object).AddComponent<RectTransform>();
  std::vector<std::string> events;
};

TEST_F(SliderPress, PressDragReleaseSetsTheValueAndRaisesDownAndUp) {
  slider.min_value = 10;
  slider.max_value = 20;
  EXPECT_TRUE(ui.PointerDown(kMousePointer, {150, 60}));
  // x 150 is 50 of 200 along the slider, so the value is 10 + 0.25 * (20 - 10) = 12.5.
  EXPECT_FLOAT_EQ(slider.Value(), 12.5f);
  ui.PointerMove(kMousePointer, {250, 10});  // off the slider vertically: only x counts
  EXPECT_FLOAT_EQ(slider.Value(), 17.5f);
  ui.PointerMove(kMousePointer, {900, 60});  // past the end
  EXPECT_FLOAT_EQ(slider.Value(), 20.0f);
  ui.PointerUp(kMousePointer, {900, 60});
  // The down event comes before the first value change, and up comes last. std::to_string writes
  // six decimals, hence the trailing zeros.
  EXPECT_EQ(events, (std::vector<std::string>{"down", "value 12.500000", "value 17.500000", "value 20.000000",
                                              "up"}));
  ui.UpdateLayout();
  EXPECT_EQ(fill.ScreenRect().size, glm::vec2(200, 20));
  EXPECT_EQ(handle.ScreenRect().Centre(), glm::vec2(300, 60));
}

// The press is measured from the end where the direction starts. For BottomToTop, y 65 is 5 above
// the bottom edge at 70, and 5 / 20 = 0.25; the fill then covers y 65..70.
TEST_F(SliderPress, FillAndHandleFollowTheValueInEachDirection) {
  struct Case {
    SliderDirection direction;
    glm::vec2 press;
    glm::vec2 fill_position, fill_size, handle_centre;
  };
  // Value 0.25 of the range in each direction; the slider is 200 x 20 at (100, 50).
  const Case cases[] = {
      {SliderDirection::LeftToRight, {150, 60}, {100, 50}, {50, 20}, {150, 60}},
      {SliderDirection::RightToLeft, {250, 60}, {250, 50}, {50, 20}, {250, 60}},
      {SliderDirection::BottomToTop, {200, 65}, {100, 65}, {200, 5}, {200, 65}},
      {SliderDirection::TopToBottom, {200, 55}, {100, 50}, {200, 5}, {200, 55}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.direction));
    slider.direction = c.direction;
    handle.size_delta = glm::vec2(0);
    Tap(c.press);
    EXPECT_FLOAT_EQ(slider.Value(), 0.25f);
    ui.UpdateLayout();
    EXPECT_EQ(fill.ScreenRect().position, c.fill_position);
    EXPECT_EQ(fill.ScreenRect().size, c.fill_size);
    EXPECT_EQ(handle.ScreenRect().Centre(), c.handle_centre);
  }
}

TEST_F(SliderPress, WholeNumbersRangeAndNotifications) {
  slider.min_value = 0;
  slider.max_value = 4;
  slider.whole_numbers = true;
  Tap({160, 60});  // 0.3 of the way: 1.2 rounds to 1
  EXPECT_FLOAT_EQ(slider.Value(), 1.0f);
  events.clear();
  Tap({170, 60});  // 1.4, still 1: no change, no value event
  EXPECT_EQ(events, (std::vector<std::string>{"down", "up"}));
  slider.SetValue(9);
  EXPECT_FLOAT_EQ(slider.Value(), 4.0f);
  // The value is held to the range here as well, but no event follows, so the last one recorded is
  // still the 4 from SetValue.
  slider.SetValueWithoutNotify(-3);
  EXPECT_FLOAT_EQ(slider.Value(), 0.0f);
  EXPECT_EQ(events.back(), "value 4.000000");

  slider.interactable = false;
  events.clear();
  // This is the far end, where an accepted press would have set 4, so the value staying at 0 shows
  // the press was refused.
  EXPECT_FALSE(ui.PointerDown(kMousePointer, {300, 60}));
  ui.PointerUp(kMousePointer, {300, 60});
  EXPECT_TRUE(events.empty());
  EXPECT_FLOAT_EQ(slider.Value(), 0.0f);
}

}  // namespace
}  // namespace wh::test
