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

// A flight's `heading` from `position` kept inside the square within `limit` of the centre along x and z:
// past the limit the part that leads further out is dropped, so the flight runs along the edge rather than
// into a dead end; in a corner, where nothing is left, it turns towards the centre along the axis the
// heading leads along least. Headings inside the square are left as they are.
glm::vec3 KeptInside(const glm::vec3& position, glm::vec3 heading, float limit);

}  // namespace wh
