// Registers the animation module's component types with the engine's type registry.
#pragma once

namespace wh {

void RegisterAnimationTypes();

}  // namespace wh
