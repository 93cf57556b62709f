/*
 * Evaluates a keyed curve: times outside the keys return an end value, and times inside are found
 * by a linear search and blended from the two neighbouring keys.
 */
#include "game/menu/animation_curve.h"

#include "engine/core/type_registry.h"

namespace wh {

void CurveKey::Describe(StructFields<CurveKey>& f) {
  f.Field("time", &CurveKey::time).Field("value", &CurveKey::value).Field("tangent", &CurveKey::tangent);
}

void AnimationCurve::Describe(StructFields<AnimationCurve>& f) { f.Field("keys", &AnimationCurve::keys); }

float AnimationCurve::Evaluate(float time) const {
  if (keys.empty()) return 0;
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  size_t i = 1;
  while (i + 1 < keys.size() && keys[i].time < time) ++i;
  const CurveKey& a = keys[i - 1];
  const CurveKey& b = keys[i];
  const float span = b.time - a.time;
  if (span <= 0) return b.value;  // keys out of order: no segment to interpolate
  const float t = (time - a.time) / span;
  const float t2 = t * t, t3 = t2 * t;
  // Tangents are per unit of time while t runs from 0 to 1, hence the factor span. With flat keys
  // (0, 0) and (2, 4), time 1 gives t = 0.5 and the value 2.
  return (2 * t3 - 3 * t2 + 1) * a.value + (t3 - 2 * t2 + t) * span * a.tangent +
         (-2 * t3 + 3 * t2) * b.value + (t3 - t2) * span * b.tangent;
}

}  // namespace wh
