// Sizes Bullet's shapes are kept within.
#pragma once

namespace wh {

// The smallest half size or radius handed to Bullet, so that degenerate shapes still collide and get hit.
inline constexpr float kMinShapeExtent = 0.001f;
// Bullet's usual collision margin; boxes thinner than twice this get a smaller one.
inline constexpr float kShapeMargin = 0.04f;

}  // namespace wh
