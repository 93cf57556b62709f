// How many allies and babies the player has, and the experience-level ladders that limit them.
#pragma once

#include <array>
#include <optional>

namespace wh {

class AllyInfo {
 public:
  // Experience levels at which the ally and baby capacities step up.
  static constexpr std::array<int, 4> levels_to_ally{1, 3, 6, 9};
  static constexpr std::array<int, 3> levels_to_child{10, 20, 30};

  // Sets both counts without saving (the progress store's Load).
  void Init(int ally_count, int child_count);

  int AllyCount() const { return ally_count; }
  int ChildCount() const { return child_count; }
  // Each stores the count, then saves the whole progress.
  void SetAllyCount(int value);
  void SetChildCount(int value);

  // Capacities at the current experience level (StaticData::PlayerLevel): 0..4 allies, 0..3 babies.
  int AllyCapacity() const;
  int ChildCapacity() const;
  bool AllyAllowed() const { return ally_count < AllyCapacity(); }
  bool ChildAllowed() const { return child_count < ChildCapacity(); }
  // The experience level of the next capacity step; none at the top of the ladder.
  std::optional<int> NextAllyLevel() const;
  std::optional<int> NextChildLevel() const;

 private:
  int ally_count = 0;
  int child_count = 0;
};

}  // namespace wh
