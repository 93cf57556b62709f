/*
 * Describes the padding and its four edges to the type registry, so that concrete layout groups
 * can take the field over with Inherit.
 */
#include "engine/ui/layout_group.h"

#include "engine/core/type_registry.h"

namespace wh {

void LayoutPadding::Describe(StructFields<LayoutPadding>& f) {
  f.Field("left", &LayoutPadding::left)
      .Field("right", &LayoutPadding::right)
      .Field("top", &LayoutPadding::top)
      .Field("bottom", &LayoutPadding::bottom);
}

void LayoutGroup::Describe(TypeBuilder<LayoutGroup>& t) { t.Field("padding", &LayoutGroup::padding); }

}  // namespace wh
