#include "game/world/rotate.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/type_registry.h"

namespace wh {

void Rotate::Describe(TypeBuilder<Rotate>& t) { t.Runtime("angle", &Rotate::angle); }

void Rotate::OnFrame() {
  // Kept within one turn, so that hours of play do not eat the float's precision.
  angle.y = std::fmod(angle.y + kDegreesPerSecond * GetEngine().GetTime().delta_time, 360.0f);
  GetTransform().SetEulerAngles(angle);
}

}  // namespace wh
