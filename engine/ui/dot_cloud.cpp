/*
 * Registers the cloud's fields and allocates its dots on creation.
 */
#include "engine/ui/dot_cloud.h"

#include <algorithm>

#include "engine/core/type_registry.h"

namespace wh {

void DotCloud::Describe(TypeBuilder<DotCloud>& t) {
  t.Inherit<Graphic>()
      .Field("sprite", &DotCloud::sprite)
      .Field("dot_size", &DotCloud::dot_size)
      .Field("units_scale", &DotCloud::units_scale)
      .Field("capacity", &DotCloud::capacity);
}

// A negative capacity gives an empty cloud; cast directly, it would become a huge size.
void DotCloud::OnCreate() { dots_.assign(static_cast<size_t>(std::max(capacity, 0)), Dot{}); }

}  // namespace wh
