/*
 * Registers the fields that derived graphics take over through Inherit<Graphic>.
 */
#include "engine/ui/graphic.h"

#include "engine/core/type_registry.h"

namespace wh {

void Graphic::Describe(TypeBuilder<Graphic>& t) {
  t.Field("color", &Graphic::color).Field("raycast_target", &Graphic::raycast_target);
}

}  // namespace wh
