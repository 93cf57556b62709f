// A curve of keys over time (the reward wheel's easing and its sound's pitch): between two keys a cubic
// Hermite segment through their values with their slopes; before the first key and after the last one the
// curve holds that key's value.
#pragma once

#include <vector>

#include "engine/core/describe.h"

namespace wh {

struct CurveKey {
  float time = 0;
  float value = 0;
  float tangent = 0;  // slope on both sides of the key, value per unit of time

  static void Describe(StructFields<CurveKey>& f);
};

struct AnimationCurve {
  std::vector<CurveKey> keys;  // in increasing time; an empty curve is 0 everywhere

  static void Describe(StructFields<AnimationCurve>& f);

  float Evaluate(float time) const;
};

}  // namespace wh
