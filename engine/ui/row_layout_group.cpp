/*
 * Hands out child rectangles from a cursor that BeginLayout puts at the padded top-left corner, so
 * it must run before each pass of NextChild calls.
 */
#include "engine/ui/row_layout_group.h"

#include "engine/core/type_registry.h"

namespace wh {

void HorizontalLayoutGroup::Describe(TypeBuilder<HorizontalLayoutGroup>& t) { t.Inherit<RowLayoutGroup>(); }

void VerticalLayoutGroup::Describe(TypeBuilder<VerticalLayoutGroup>& t) { t.Inherit<RowLayoutGroup>(); }

void RowLayoutGroup::Describe(TypeBuilder<RowLayoutGroup>& t) {
  t.Inherit<LayoutGroup>().Field("spacing", &RowLayoutGroup::spacing);
}

void RowLayoutGroup::BeginLayout(const UiRect& area) {
  cursor_ = area.position + glm::vec2(static_cast<float>(padding.left), static_cast<float>(padding.top));
}

UiRect RowLayoutGroup::NextChild(glm::vec2 natural_size) {
  UiRect placed{cursor_, natural_size};
  // With spacing 10, children 50 wide that start at x = 5 land at 5, 65 and 125.
  cursor_[axis_] += natural_size[axis_] + spacing;
  return placed;
}

}  // namespace wh
