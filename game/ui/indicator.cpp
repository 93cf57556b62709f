#include "game/ui/indicator.h"

namespace wh {

void Indicator::SetValue(float v) {
  if (fill) fill->fill_amount = v;
  value = v;
}

void Indicator::SetPanic(bool p) {
  if (p == panic) return;
  if (anim) anim->SetBool("LOW", p);
  panic = p;
}

}  // namespace wh
