// The reward wheel's prize table and spin tuning, set in the menu scene: the prizes in wheel order with
// their gold and their weights.
#pragma once

#include <vector>

#include "engine/core/describe.h"
#include "engine/core/random.h"

namespace wh {

struct RewardItem {
  int count = 0;   // gold paid; 0 is a losing field
  int chance = 0;  // weight

  static void Describe(StructFields<RewardItem>& f);
};

struct SpinWheelSetup {
  std::vector<RewardItem> rewardsList;  // index = prize number
  bool useChances = true;               // weighted choice; uniform when false
  int speed = 2;                        // full turns per unit of the spin's random time
  int spinDurationMin = 5,
      spinDurationMax = 10;  // kept with the table; the spin's length comes from its random time

  static void Describe(StructFields<SpinWheelSetup>& f);

  // A prize index by weight (or uniformly); 0 when there is nothing to choose from. Negative weights
  // count as 0.
  int GetRandItem(Random& random) const;
  // The prize whose share of the weights holds `r` (0 <= r < the total), counting in list order.
  int ItemAt(long long r) const;
  // The gold of prize `id`, with `id` clamped into the list; 0 for an empty list.
  int GetReward(int id) const;
  long long GetTotalChanceSum() const;
};

}  // namespace wh
