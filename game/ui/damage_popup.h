// The screen flash shown when the player takes damage. Its animator's "Flash" clip ends with an event
// that calls AE_Hide.
#pragma once

#include "engine/animation/animator.h"
#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/object.h"

namespace wh {

class DamagePopup : public Component {
 public:
  Ref<Animator> anim;  // has a state "Flash"

  static void Describe(TypeBuilder<DamagePopup>& t);

  // Shows the flash from its start, also while one is still showing.
  void Show();
  void AE_Hide();
};

}  // namespace wh
