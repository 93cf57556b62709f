/*
 * Keeps a value constrained to a range and maps it to and from positions on screen. A press or
 * drag goes through SetFromPointer to a 0..1 fraction, then through SetNormalizedValue to
 * SetValue, which notifies listeners. UpdateVisuals goes the other way, from the value to the
 * anchors of the fill and handle.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/type_registry.h"

namespace wh {

void Slider::Describe(TypeBuilder<Slider>& t) {
  t.Inherit<Control>()
      .Field("min_value", &Slider::min_value)
      .Field("max_value", &Slider::max_value)
      .Field("whole_numbers", &Slider::whole_numbers)
      .Field("value", &Slider::value_)
      .Field("direction", &Slider::direction)
      .Field("fill_rect", &Slider::fill_rect)
      .Field("handle_rect", &Slider::handle_rect);
}

float Slider::Constrain(float value) const {
  // The limits are sorted because min_value may be the larger one, and std::clamp requires low <=
  // high.
  float low = std::min(min_value, max_value);
  float high = std::max(min_value, max_value);
  value = std::clamp(value, low, high);
  return whole_numbers ? std::round(value) : value;
}

void Slider::SetValue(float value) {
  float before = value_;
  SetValueWithoutNotify(value);
  // Comparing after the constraint keeps small drags quiet: on a whole-number range of 0 to 10,
  // fractions 0.31 and 0.34 both give 3, so the second raises nothing.
  if (value_ != before) onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float value) { value_ = Constrain(value); }

float Slider::NormalizedValue() const {
  if (max_value == min_value) return 0.0f;
  // Also works for a reversed range: from 10 to 0, the value 7.5 gives -2.5 / -10 = 0.25.
  return std::clamp((value_ - min_value) / (max_value - min_value), 0.0f, 1.0f);
}

void Slider::UpdateVisuals() const {
  float t = NormalizedValue();
  // Screen y grows downwards, so "bottom to top" runs from y = 1 to y = 0 in anchor terms.
  glm::vec2 from{0.0f}, to{1.0f}, at_min{0.0f}, at_max{1.0f};
  // At t = 0.25, RightToLeft fills from x = 0.75 to 1 and puts the handle at 0.75. The other axis
  // keeps its 0..1 anchors, so both stretch across the parent.
  switch (direction) {
    case SliderDirection::LeftToRight:
      to.x = t;
      at_min.x = at_max.x = t;
      break;
    case SliderDirection::RightToLeft:
      from.x = 1.0f - t;
      at_min.x = at_max.x = 1.0f - t;
      break;
    case SliderDirection::BottomToTop:
      from.y = 1.0f - t;
      at_min.y = at_max.y = 1.0f - t;
      break;
    case SliderDirection::TopToBottom:
      to.y = t;
      at_min.y = at_max.y = t;
      break;
  }
  if (RectTransform* fill = fill_rect.Get()) {
    fill->anchor_min = from;
    fill->anchor_max = to;
  }
  if (RectTransform* handle = handle_rect.Get()) {
    handle->anchor_min = at_min;
    handle->anchor_max = at_max;
  }
}

void Slider::SetFromPointer(glm::vec2 position) {
  RectTransform* rect = Rect();
  if (!rect) return;
  const UiRect& area = rect->ScreenRect();
  // The lower bound on the size avoids dividing by zero when the rectangle is empty.
  glm::vec2 local = (position - area.position) / glm::max(area.size, glm::vec2(1e-6f));
  float t = 0.0f;
  switch (direction) {
    case SliderDirection::LeftToRight:
      t = local.x;
      break;
    case SliderDirection::RightToLeft:
      t = 1.0f - local.x;
      break;
    case SliderDirection::BottomToTop:
      t = 1.0f - local.y;
      break;
    case SliderDirection::TopToBottom:
      t = local.y;
      break;
  }
  SetNormalizedValue(std::clamp(t, 0.0f, 1.0f));
}

void Slider::PointerPressed(PointerId /*id*/, glm::vec2 position) {
  // Raised before the value moves, so listeners hear of the press ahead of any onValueChanged it
  // causes.
  onPointerDown.Invoke();
  SetFromPointer(position);
}

void Slider::PointerDragged(PointerId /*id*/, glm::vec2 position) { SetFromPointer(position); }

void Slider::PointerReleased(PointerId /*id*/, glm::vec2 /*position*/, bool /*inside*/) {
  onPointerUp.Invoke();
}

}  // namespace wh
