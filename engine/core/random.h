// The engine's one seedable random generator. Float ranges include both ends; integer ranges
// exclude the maximum.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <random>

namespace wh {

class Random {
 public:
  explicit Random(uint32_t seed = 1) : generator_(seed) {}
  void Seed(uint32_t seed) { generator_.seed(seed); }

  // Uniform in 0..1, both included.
  float Value() {
    return static_cast<float>(static_cast<double>(generator_() - generator_.min()) /
                              static_cast<double>(generator_.max() - generator_.min()));
  }
  float Range(float min, float max) { return min + (max - min) * Value(); }
  // min .. max-1; min when the range is empty.
  int Range(int min, int max) {
    if (max <= min) return min;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>(std::uniform_int_distribution<uint64_t>(0, span - 1)(generator_)));
  }
  glm::vec2 InsideUnitCircle();
  glm::vec3 InsideUnitSphere();
  glm::vec3 OnUnitSphere();

 private:
  std::mt19937 generator_;
};

}  // namespace wh
