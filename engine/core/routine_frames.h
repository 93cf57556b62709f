// Where routine coroutine frames live: freed frames are kept by size class and handed out again, so a
// component that stops and restarts a routine every frame allocates nothing once warm. Main thread only.
// Frames larger than the biggest class, and every frame in a sanitizer build (so that it sees each
// frame's life), go straight to the heap.
#pragma once

#include <cstddef>

namespace wh::routine_frames {

void* Allocate(std::size_t size);
void Free(void* frame, std::size_t size) noexcept;

}  // namespace wh::routine_frames
