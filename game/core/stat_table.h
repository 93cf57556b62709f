// One value per stat: the table the progress store and the player's stats keep.
#pragma once

#include <map>

#include "game/core/types.h"

namespace wh {

using StatTable = std::map<StatType, int>;

}  // namespace wh
