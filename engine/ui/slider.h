// A slider: a value in a range, set by pressing and dragging along the slider's rectangle. It keeps its
// fill and handle rectangles where the value puts them, and reports presses and releases as events.
#pragma once

#include "engine/ui/control.h"
#include "engine/ui/ui_event.h"

namespace wh {

// The direction in which the value grows on screen.
enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

template <>
struct EnumNames<SliderDirection> {
  static constexpr std::pair<SliderDirection, const char*> values[] = {
      {SliderDirection::LeftToRight, "LeftToRight"},
      {SliderDirection::RightToLeft, "RightToLeft"},
      {SliderDirection::BottomToTop, "BottomToTop"},
      {SliderDirection::TopToBottom, "TopToBottom"}};
};

class Slider : public Control {
 public:
  float min_value = 0.0f;
  float max_value = 1.0f;
  bool whole_numbers = false;
  SliderDirection direction = SliderDirection::LeftToRight;
  // Stretched over the part of their parent up to the value (fill), or placed at the value (handle).
  Ref<RectTransform> fill_rect;
  Ref<RectTransform> handle_rect;

  UiEvent<float> onValueChanged;
  UiEvent<> onPointerDown;
  UiEvent<> onPointerUp;

  static void Describe(TypeBuilder<Slider>& t);
  void OnCreate() override { SetValueWithoutNotify(value_); }

  float Value() const { return value_; }
  // Clamps into the range (and rounds for whole numbers); raises onValueChanged when the value changes.
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  // The value as 0..1 of the range.
  float NormalizedValue() const;
  void SetNormalizedValue(float t) { SetValue(min_value + (max_value - min_value) * t); }

  // Sets the anchors of the fill and handle rectangles from the value (the layout pass calls this).
  void UpdateVisuals() const;

  void PointerPressed(PointerId id, glm::vec2 position) override;
  void PointerDragged(PointerId id, glm::vec2 position) override;
  void PointerReleased(PointerId id, glm::vec2 position, bool inside) override;

 private:
  float Constrain(float value) const;
  void SetFromPointer(glm::vec2 position);
  float value_ = 0.0f;
};

}  // namespace wh
