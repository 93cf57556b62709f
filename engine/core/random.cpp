/*
 * Draws points by rejection: picks from the enclosing square or cube are repeated until one falls
 * inside, which keeps the density even.
 */
#include "engine/core/random.h"

namespace wh {

glm::vec2 Random::InsideUnitCircle() {
  while (true) {
    glm::vec2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

glm::vec3 Random::InsideUnitSphere() {
  while (true) {
    glm::vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

glm::vec3 Random::OnUnitSphere() {
  while (true) {
    glm::vec3 p = InsideUnitSphere();
    float length_sq = glm::dot(p, p);
    // Near-zero vectors are redrawn because dividing by their length is unreliable.
    if (length_sq > 1e-6f) return p / std::sqrt(length_sq);
  }
}

}  // namespace wh
