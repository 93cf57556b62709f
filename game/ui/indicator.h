// One HUD bar of the player's stats (health, hunger, energy): a filled image, and an animator that shows
// the low-value warning.
#pragma once

#include "engine/animation/animator.h"
#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/ui/image_widget.h"
#include "engine/ui/text_widget.h"

namespace wh {

class Indicator : public Component {
 public:
  Ref<ImageWidget> fill;
  Ref<Animator> anim;      // carries the bool parameter "LOW"
  Ref<TextWidget> amount;  // optional: the value in numbers, "85/100"
  float value = 0;         // last value written, 0..1 by convention
  bool panic = false;      // last warning state written

  static void Describe(TypeBuilder<Indicator>& t);

  float Value() const { return value; }
  // Shows `v` as the fill amount.
  void SetValue(float v);
  // Writes the value in numbers to `amount`, when there is one.
  void ShowAmount(int current, int maximum);
  bool Panic() const { return panic; }
  // Only a change reaches the animator, so the per-tick hunger check does not keep re-setting it.
  void SetPanic(bool p);
};

}  // namespace wh
