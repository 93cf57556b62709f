// Storage for routine frames: a routine that ends gives its frame back to a free list of its size class,
// and the next routine of that size takes it, so that restarting timed routines in a steady game costs no
// heap allocation. Main thread only, like the routines. Frames stay allocated for the life of the process
// (bounded by the most routines alive at once). Sanitizer builds use the heap directly, so that a frame
// used after its routine ended is still caught.
#pragma once

#include <cstddef>

namespace wh::routine_frames {

void* Allocate(std::size_t size);
void Free(void* frame, std::size_t size) noexcept;

}  // namespace wh::routine_frames
