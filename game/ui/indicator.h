// One HUD bar of the player's stats (health, hunger, energy): a filled image, and an animator that shows
// the low-value warning.
#pragma once

#include "engine/animation/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/image_widget.h"

namespace wh {

class Indicator : public Component {
 public:
  Ref<ImageWidget> fill;
  Ref<Animator> anim;  // carries the bool parameter "LOW"
  float value = 0;     // last value written, 0..1 by convention
  bool panic = false;  // last warning state written

  static void Describe(TypeBuilder<Indicator>& t) {
    t.Field("fill", &Indicator::fill)
        .Required()
        .Help("the image whose fill shows the value")
        .Field("anim", &Indicator::anim)
        .Runtime("value", &Indicator::value)
        .Runtime("panic", &Indicator::panic);
  }

  float Value() const { return value; }
  // Shows `v` as the fill amount.
  void SetValue(float v);
  bool Panic() const { return panic; }
  // Only a change reaches the animator, so the per-tick hunger check does not keep re-setting it.
  void SetPanic(bool p);
};

}  // namespace wh
