// Counts the heap allocations of this benchmark binary (the global allocator is replaced in
// alloc_counter.cpp), so that a case can report what a steady frame allocates.
#pragma once

namespace wh::bench {

long Allocations();

}  // namespace wh::bench
