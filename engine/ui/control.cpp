/*
 * Registers the field that derived controls take over through Inherit<Control>.
 */
#include "engine/ui/control.h"

#include "engine/core/type_registry.h"

namespace wh {

void Control::Describe(TypeBuilder<Control>& t) { t.Field("interactable", &Control::interactable); }

}  // namespace wh
