/*
 * Chooses a prize by weight and looks up its gold. GetRandItem draws a number below the weight
 * total, and ItemAt walks the list to find whose share holds it. Both the total and the walk must
 * count a negative weight as 0, or the shares would no longer fit the draw.
 */
#include "game/menu/spin_wheel_setup.h"

#include <algorithm>
#include <climits>

#include "engine/core/type_registry.h"

namespace wh {

void RewardItem::Describe(StructFields<RewardItem>& f) {
  f.Field("count", &RewardItem::count).Field("chance", &RewardItem::chance);
}

void SpinWheelSetup::Describe(StructFields<SpinWheelSetup>& f) {
  f.Field("rewardsList", &SpinWheelSetup::rewardsList)
      .Field("useChances", &SpinWheelSetup::useChances)
      .Field("speed", &SpinWheelSetup::speed)
      .Field("spinDurationMin", &SpinWheelSetup::spinDurationMin)
      .Field("spinDurationMax", &SpinWheelSetup::spinDurationMax);
}

// Summed in 64 bits, since several large weights could overflow an int.
long long SpinWheelSetup::GetTotalChanceSum() const {
  long long sum = 0;
  for (const RewardItem& item : rewardsList) sum += std::max(item.chance, 0);
  return sum;
}

int SpinWheelSetup::GetRandItem(Random& random) const {
  const int count = static_cast<int>(rewardsList.size());
  if (count == 0) return 0;
  if (!useChances) return random.Range(0, count);
  // The sum is kept below INT_MAX for the generator's integer range; weights beyond that share it.
  const long long total = std::min<long long>(GetTotalChanceSum(), INT_MAX);
  if (total <= 0) return 0;
  return ItemAt(random.Range(0, static_cast<int>(total)));
}

// Each prize owns the range from the sum before it up to, but not including, that sum plus its
// weight. Weights 10, 0 and 30 give 0-9, nothing and 10-39, so r = 10 yields index 2.
int SpinWheelSetup::ItemAt(long long r) const {
  long long sum = 0;
  for (int i = 0; i < static_cast<int>(rewardsList.size()); ++i) {
    const int chance = std::max(rewardsList[i].chance, 0);
    if (sum <= r && r < sum + chance) return i;
    sum += chance;
  }
  return 0;
}

int SpinWheelSetup::GetReward(int id) const {
  if (rewardsList.empty()) return 0;
  return rewardsList[std::clamp(id, 0, static_cast<int>(rewardsList.size()) - 1)].count;
}

}  // namespace wh
