// One row of the spawn table: a spawn layer and the pool keys that may appear on it.
#pragma once

#include <string>
#include <vector>

#include "engine/core/describe.h"

namespace wh {

struct SpawnedLayers {
  int layer = 0;                  // a layer mask holding exactly one layer
  std::vector<std::string> Keys;  // pool keys

  static void Describe(StructFields<SpawnedLayers>& f);
};

}  // namespace wh
