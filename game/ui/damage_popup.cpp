/*
 * Switches the popup's own object on before playing the flash from Show, and off again when
 * AE_Hide is received.
 */
#include "game/ui/damage_popup.h"

#include "engine/core/object.h"
#include "engine/core/type_registry.h"

namespace wh {

void DamagePopup::Describe(TypeBuilder<DamagePopup>& t) {
  t.Field("anim", &DamagePopup::anim)
      .Required()
      .Help("the animator with the state Flash")
      .Receive("AE_Hide", &DamagePopup::AE_Hide);
}

void DamagePopup::Show() {
  GetObject().SetActive(true);
  if (anim) anim->Play("Flash");
}

void DamagePopup::AE_Hide() { GetObject().SetActive(false); }

}  // namespace wh
