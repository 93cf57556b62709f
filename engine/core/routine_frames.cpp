#include "engine/core/routine_frames.h"

#include <new>

namespace wh::routine_frames {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 32;  // frames up to 2 KiB are kept

struct FreeFrame {
  FreeFrame* next;
};

FreeFrame* free_lists[kClasses] = {};

// The class of a frame of `size` bytes, or kClasses when it is too large to keep.
std::size_t ClassOf(std::size_t size) {
  std::size_t c = (size + kGranule - 1) / kGranule - 1;
  return c < kClasses ? c : kClasses;
}

}  // namespace

void* Allocate(std::size_t size) {
  std::size_t c = ClassOf(size);
  if (!kPooled || c == kClasses) return ::operator new(size);
  if (FreeFrame* frame = free_lists[c]) {
    free_lists[c] = frame->next;
    return frame;
  }
  return ::operator new((c + 1) * kGranule);
}

void Free(void* frame, std::size_t size) noexcept {
  std::size_t c = ClassOf(size);
  if (!kPooled || c == kClasses) {
    ::operator delete(frame);
    return;
  }
  auto* node = static_cast<FreeFrame*>(frame);
  node->next = free_lists[c];
  free_lists[c] = node;
}

}  // namespace wh::routine_frames
