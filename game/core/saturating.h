// Integer sums that stop at the ends of the int range: stored values can be anything, and one near a
// limit must not wrap round (into debt, or into a goal already reached) when the game counts on from it.
#pragma once

#include <algorithm>
#include <climits>

namespace wh {

inline int SaturatingAdd(int a, int b) {
  return static_cast<int>(std::clamp(static_cast<long long>(a) + b, static_cast<long long>(INT_MIN),
                                     static_cast<long long>(INT_MAX)));
}

inline int SaturatingSub(int a, int b) {
  return static_cast<int>(std::clamp(static_cast<long long>(a) - b, static_cast<long long>(INT_MIN),
                                     static_cast<long long>(INT_MAX)));
}

}  // namespace wh
