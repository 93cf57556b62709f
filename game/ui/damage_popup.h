// The screen flash shown when the player takes damage. Its animator's "Flash" clip ends with an event
// that calls AE_Hide.
#pragma once

#include "engine/animation/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"

namespace wh {

class DamagePopup : public Component {
 public:
  Ref<Animator> anim;  // has a state "Flash"

  static void Describe(TypeBuilder<DamagePopup>& t) {
    t.Field("anim", &DamagePopup::anim)
        .Required()
        .Help("the animator with the state Flash")
        .Receive("AE_Hide", &DamagePopup::AE_Hide);
  }

  // Shows the flash from its start, also while one is still showing.
  void Show();
  void AE_Hide();
};

}  // namespace wh
