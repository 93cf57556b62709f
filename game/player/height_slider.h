// The height control: a UI slider read as -1..1 around its centre, whose handle springs back to the centre
// when it is let go.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/ui/slider.h"

namespace wh {

class HeightSlider : public Component {
 public:
  Ref<Slider> slider;  // range 0..1

  static void Describe(TypeBuilder<HeightSlider>& t);

  // The slider as -1 (bottom) .. 1 (top); writing clamps into the slider's range.
  float Value() const;
  void SetValue(float v);
  // True while the slider is pressed.
  bool Interracting() const { return interracting; }

  void OnCreate() override;
  void OnDestroy() override;

 private:
  void PointerDown();
  void PointerUp();

  bool interracting = false;
};

}  // namespace wh
