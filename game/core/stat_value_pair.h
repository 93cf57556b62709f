// A stat and an amount: what eating a food source gives, set per object in the scene.
#pragma once

#include "engine/core/describe.h"
#include "game/core/types.h"

namespace wh {

struct StatValuePair {
  StatType type = StatType::health;
  int value = 0;

  static void Describe(StructFields<StatValuePair>& f);
};

}  // namespace wh
