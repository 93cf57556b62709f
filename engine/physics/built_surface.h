// The surface (friction, restitution) a Bullet object was last given by the physics world, so that the
// step gives it again only after game code edited the fields.
#pragma once

#include <limits>

namespace wh {

struct BuiltSurface {
  float friction = std::numeric_limits<float>::quiet_NaN();  // NaN: nothing given yet, as NaN equals nothing
  float restitution = std::numeric_limits<float>::quiet_NaN();
};

}  // namespace wh
