#include "game/autopilot/steering.h"

#include <algorithm>
#include <cmath>

namespace wh {
namespace {

constexpr float kDeadZone = 0.5f;       // the player's stick turns nothing up to here
constexpr float kAimedDegrees = 4;      // close enough: the stick lets go of the turn
constexpr float kFullTurnDegrees = 60;  // from here on the stick is pushed all the way
// Units: nearer than this a target well to the side is turned to on the spot, since walking while turning
// would circle round it (a turn at full stick while walking slowly goes round about 1.7 units).
constexpr float kCloseTurn = 4;

}  // namespace

float TurnDegrees(const glm::vec3& facing, const glm::vec3& wanted) {
  const glm::vec2 f(facing.x, facing.z), w(wanted.x, wanted.z);
  if (glm::dot(f, f) < 1e-8f || glm::dot(w, w) < 1e-8f) return 0;
  float degrees = glm::degrees(std::atan2(w.x, w.y) - std::atan2(f.x, f.y));
  if (degrees > 180) degrees -= 360;
  if (degrees < -180) degrees += 360;
  return degrees;
}

glm::vec2 StickTowards(const glm::vec3& facing, const glm::vec3& wanted, float distance, float arrive) {
  const float turn = TurnDegrees(facing, wanted);
  const float size = std::abs(turn);
  float x = 0;
  if (size > kAimedDegrees) {
    // Just past the dead zone for small corrections, so the animal does not swing past the heading.
    const float push = kDeadZone + 0.05f + (1 - kDeadZone - 0.05f) * std::min(size / kFullTurnDegrees, 1.0f);
    x = turn > 0 ? push : -push;
  }
  float y = 0;
  if (distance > arrive) {
    if (size < 45) {
      y = 1;
    } else if (size < 100 && distance > kCloseTurn) {
      y = 0.35f;  // a wide curve rather than a turn on the spot
    }
    // Slower for the last steps, so a small place is not overrun.
    y = std::min(y, 0.35f + (distance - arrive) / 3);
  }
  return {x, y};
}

glm::vec3 KeptInside(const glm::vec3& position, glm::vec3 heading, float limit) {
  const glm::vec3 wanted = heading;
  for (int axis : {0, 2}) {
    if (std::abs(position[axis]) > limit && heading[axis] * position[axis] > 0) heading[axis] = 0;
  }
  if (glm::dot(heading, heading) > 0.04f * glm::dot(wanted, wanted)) return heading;
  const int along = std::abs(wanted.x) < std::abs(wanted.z) ? 0 : 2;
  glm::vec3 back(0);
  back[along] = position[along] > 0 ? -1.0f : 1.0f;
  return back * glm::length(wanted);
}

}  // namespace wh
