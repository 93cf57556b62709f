/*
 * Maps a 0..1 UI slider to a signed height and tracks presses through listeners added in OnCreate
 * and removed in OnDestroy.
 */
#include "game/player/height_slider.h"

#include <algorithm>

#include "engine/core/type_registry.h"

namespace wh {

void HeightSlider::Describe(TypeBuilder<HeightSlider>& t) {
  t.Field("slider", &HeightSlider::slider).Required().Runtime("interracting", &HeightSlider::interracting);
}

// A slider at 0.75 reads (0.75 - 0.5) * 2 = 0.5; with no slider the height is a neutral 0.
float HeightSlider::Value() const { return slider ? (slider->Value() - 0.5f) * 2 : 0; }

void HeightSlider::SetValue(float v) {
  if (slider) slider->SetValue(std::clamp(v * 0.5f + 0.5f, 0.0f, 1.0f));
}

void HeightSlider::OnCreate() {
  if (!slider) return;
  slider->onPointerDown.AddListener(this, &HeightSlider::PointerDown);
  slider->onPointerUp.AddListener(this, &HeightSlider::PointerUp);
}

void HeightSlider::OnDestroy() {
  if (!slider) return;
  slider->onPointerDown.RemoveListener(this, &HeightSlider::PointerDown);
  slider->onPointerUp.RemoveListener(this, &HeightSlider::PointerUp);
}

void HeightSlider::PointerDown() { interracting = true; }

void HeightSlider::PointerUp() {
  interracting = false;
  // 0 maps to 0.5, the middle of the slider.
  SetValue(0);
}

}  // namespace wh
