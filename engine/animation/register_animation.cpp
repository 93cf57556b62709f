/*
 * Makes Animator known to the type registry under the name "Animator".
 */
#include "engine/animation/register_animation.h"

#include "engine/animation/animator.h"
#include "engine/core/type_registry.h"

namespace wh {

void RegisterAnimationTypes() { Registry::Register<Animator>("Animator"); }

}  // namespace wh
