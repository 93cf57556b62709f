#include "game/ui/indicator.h"

#include <fmt/format.h>

namespace wh {

void Indicator::SetValue(float v) {
  if (fill) fill->fill_amount = v;
  value = v;
}

void Indicator::ShowAmount(int current, int maximum) {
  if (amount) amount->text = fmt::format("{}/{}", current, maximum);
}

void Indicator::SetPanic(bool p) {
  if (p == panic) return;
  if (anim) anim->SetBool("LOW", p);
  panic = p;
}

}  // namespace wh
