/*
 * Writes a stat to its bar, its optional number text and its warning animation, and keeps the last
 * value and warning state for readers.
 */
#include "game/ui/indicator.h"

#include <fmt/format.h>

#include "engine/core/type_registry.h"

namespace wh {

void Indicator::Describe(TypeBuilder<Indicator>& t) {
  t.Field("fill", &Indicator::fill)
      .Required()
      .Help("the image whose fill shows the value")
      .Field("anim", &Indicator::anim)
      .Field("amount", &Indicator::amount)
      .Runtime("value", &Indicator::value)
      .Runtime("panic", &Indicator::panic);
}

void Indicator::SetValue(float v) {
  if (fill) fill->fill_amount = v;
  value = v;
}

void Indicator::ShowAmount(int current, int maximum) {
  if (amount) amount->text = fmt::format("{}/{}", current, maximum);
}

void Indicator::SetPanic(bool p) {
  // Since panic starts false, a first call with false sends nothing to the animator.
  if (p == panic) return;
  if (anim) anim->SetBool("LOW", p);
  panic = p;
}

}  // namespace wh
