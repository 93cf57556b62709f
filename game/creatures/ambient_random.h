// The random numbers of ambient animals. They draw from a generator of their own, so that decoration never
// changes the draws the creatures, spawners and missions get: a run with a given seed plays out the same
// whatever birds and hopping mice the map holds.
#pragma once

#include "engine/core/random.h"

namespace wh {

inline Random& AmbientRandom() {
  static Random random(1);
  return random;
}

}  // namespace wh
