/*
 * Registers the relay's six methods by name, so that an animation event reaches its slot through
 * the text it carries.
 */
#include "game/creatures/animation_event_ref.h"

#include "engine/core/type_registry.h"

namespace wh {

void AnimationEventRef::Describe(TypeBuilder<AnimationEventRef>& t) {
  // Renaming one of these strings cuts off the events that still use the old name.
  t.Receive("Method1", &AnimationEventRef::Method1)
      .Receive("Method2", &AnimationEventRef::Method2)
      .Receive("Method3", &AnimationEventRef::Method3)
      .Receive("Method4", &AnimationEventRef::Method4)
      .Receive("Method5", &AnimationEventRef::Method5)
      .Receive("Method6", &AnimationEventRef::Method6);
}

}  // namespace wh
