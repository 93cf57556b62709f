// Pixels made at run time (a downloaded picture) for a UI image to show instead of its named sprite.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace wh {

struct UiPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes, top row first
  uint64_t id = NextId();     // tells pictures apart for the renderer's cache

  static uint64_t NextId() {
    static std::atomic<uint64_t> next{1};
    return next++;
  }
};

}  // namespace wh
