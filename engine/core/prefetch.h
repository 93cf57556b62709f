// Read-ahead for walks over lists of pointers to objects scattered in memory, which otherwise stall at each
// object: the one `ahead` places on is asked for, all of it, while this one is handled.
#pragma once

#include <cstddef>
#include <vector>

namespace wh {

// Both always inlined: g++ takes a function that only prefetches for one without effect and drops the call
// before it would inline it. A null address is harmless: a prefetch never faults.

// Asks for the `bytes` from `object` on, line by line.
[[gnu::always_inline]] inline void PrefetchLines(const void* object, size_t bytes) {
  const char* start = static_cast<const char*>(object);
  for (size_t line = 0; line < bytes; line += 64) __builtin_prefetch(start + line);
}

// Further ahead for a short loop body, which reaches it sooner.
template <size_t ahead = 4, typename T>
[[gnu::always_inline]] inline void PrefetchAhead(const std::vector<T*>& list, size_t i) {
  if (i + ahead < list.size()) PrefetchLines(list[i + ahead], sizeof(T));
}

}  // namespace wh
