// How the autopilot holds the stick: the axes that turn the animal towards a wanted direction and walk it
// there, given the player's turning rule (nothing below half a stick turns; past it, the rest turns).
#pragma once

#include <glm/glm.hpp>

namespace wh {

// Signed turn in degrees from `facing` to `wanted`, both seen from above (their y is ignored): positive
// turns clockwise (+z towards +x), as a positive yaw does. 0 when either has no length on the ground.
float TurnDegrees(const glm::vec3& facing, const glm::vec3& wanted);

// Stick axes (x turns, y walks) that bring an animal facing `facing` round to `wanted` and, once roughly
// facing it, walk it forward; a target behind is turned to on the spot. `distance` is how far there is
// left to go: within `arrive` the animal stops and only turns.
glm::vec2 StickTowards(const glm::vec3& facing, const glm::vec3& wanted, float distance, float arrive);

}  // namespace wh
