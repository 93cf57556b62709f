// Read-ahead for walks over lists of pointers to objects scattered in memory, which otherwise stall at each
// object: the one `ahead` places on is asked for, all of it, while this one is handled.
#pragma once

#include <cstddef>
#include <vector>

namespace wh {

// Further ahead for a short loop body, which reaches it sooner. Always inlined: g++ takes a function that
// only prefetches for one without effect and drops the call before it would inline it. A null entry is
// harmless: a prefetch never faults.
template <size_t ahead = 4, typename T>
[[gnu::always_inline]] inline void PrefetchAhead(const std::vector<T*>& list, size_t i) {
  if (i + ahead >= list.size()) return;
  const char* object = reinterpret_cast<const char*>(list[i + ahead]);
  for (size_t line = 0; line < sizeof(T); line += 64) __builtin_prefetch(object + line);
}

}  // namespace wh
