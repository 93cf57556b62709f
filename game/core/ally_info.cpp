/*
 * Derives the ally and baby limits from the player's level by counting ladder steps reached, and
 * saves the progress whenever a count is set.
 */
#include "game/core/ally_info.h"

#include <algorithm>

#include "game/core/static_data.h"

namespace wh {

namespace {

// The ladders ascend, so the count is also the index of the next step: level 7 has reached 1, 3
// and 6, which gives capacity 3, and entry 3 is level 9.
template <size_t N>
int StepsReached(const std::array<int, N>& ladder) {
  return static_cast<int>(std::count_if(ladder.begin(), ladder.end(),
                                        [](int level) { return level <= StaticData::PlayerLevel; }));
}

}  // namespace

void AllyInfo::Init(int allies, int children) {
  ally_count = allies;
  child_count = children;
}

void AllyInfo::SetAllyCount(int value) {
  // Stored before Save, which would otherwise write the old count.
  ally_count = value;
  StaticData::Save();
}

void AllyInfo::SetChildCount(int value) {
  child_count = value;
  StaticData::Save();
}

int AllyInfo::AllyCapacity() const { return StepsReached(levels_to_ally); }

int AllyInfo::ChildCapacity() const { return StepsReached(levels_to_child); }

std::optional<int> AllyInfo::NextAllyLevel() const {
  int capacity = AllyCapacity();
  // From level 9 on the capacity is 4, one past the last index.
  if (capacity >= static_cast<int>(levels_to_ally.size())) return std::nullopt;
  return levels_to_ally[capacity];
}

std::optional<int> AllyInfo::NextChildLevel() const {
  int capacity = ChildCapacity();
  if (capacity >= static_cast<int>(levels_to_child.size())) return std::nullopt;
  return levels_to_child[capacity];
}

}  // namespace wh
