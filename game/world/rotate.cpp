#include "game/world/rotate.h"

#include <cmath>

#include "engine/core/engine.h"

namespace wh {

void Rotate::OnFrame() {
  // Kept within one turn, so that hours of play do not eat the float's precision.
  angle.y = std::fmod(angle.y + kDegreesPerSecond * GetEngine().GetTime().delta_time, 360.0f);
  GetTransform().SetEulerAngles(angle);
}

}  // namespace wh
