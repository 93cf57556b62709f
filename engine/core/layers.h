// Names of the 32 object layers. Layer 12 is "Ground"; the others are named by data as needed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace wh {

class Layers {
 public:
  static constexpr int kCount = 32;
  static constexpr int kGround = 12;
  static const std::string& Name(int layer);  // empty for an unnamed or out-of-range layer
  static int FromName(std::string_view name);  // -1 when no layer has that name
  static void SetName(int layer, std::string name);
  static uint32_t Bit(int layer) { return layer >= 0 && layer < kCount ? (1u << layer) : 0u; }
};

}  // namespace wh
