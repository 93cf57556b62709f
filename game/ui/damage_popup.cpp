#include "game/ui/damage_popup.h"

#include "engine/core/object.h"

namespace wh {

void DamagePopup::Show() {
  GetObject().SetActive(true);
  if (anim) anim->Play("Flash");
}

void DamagePopup::AE_Hide() { GetObject().SetActive(false); }

}  // namespace wh
