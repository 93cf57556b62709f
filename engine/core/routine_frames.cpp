#include "engine/core/routine_frames.h"

#include <array>
#include <new>

namespace wh::routine_frames {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 32;  // frames up to 2 KiB are pooled; larger ones are rare

struct FreeFrame {
  FreeFrame* next;
};

std::array<FreeFrame*, kClasses> free_lists{};

std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule - 1; }

}  // namespace

void* Allocate(std::size_t size) {
  const std::size_t c = ClassOf(size);
  if (!kPooled || c >= kClasses) return ::operator new(size);
  if (FreeFrame* frame = free_lists[c]) {
    free_lists[c] = frame->next;
    return frame;
  }
  return ::operator new((c + 1) * kGranule);
}

void Free(void* frame, std::size_t size) noexcept {
  const std::size_t c = ClassOf(size);
  if (!kPooled || c >= kClasses) {
    ::operator delete(frame);
    return;
  }
  auto* node = static_cast<FreeFrame*>(frame);
  node->next = free_lists[c];
  free_lists[c] = node;
}

}  // namespace wh::routine_frames
