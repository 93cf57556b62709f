/*
 * Hands out equal cells row by row: BeginLayout fixes the area and column count and restarts the
 * index, then each NextChild call takes the next cell, so BeginLayout must come before a pass.
 */
#include "engine/ui/grid_layout_group.h"

#include <algorithm>
#include <cmath>

#include "engine/core/type_registry.h"

namespace wh {

void GridLayoutGroup::Describe(TypeBuilder<GridLayoutGroup>& t) {
  t.Inherit<LayoutGroup>()
      .Field("cell_size", &GridLayoutGroup::cell_size)
      .Field("spacing", &GridLayoutGroup::spacing)
      .Field("constraint", &GridLayoutGroup::constraint)
      .Field("constraint_count", &GridLayoutGroup::constraint_count);
}

int GridLayoutGroup::ColumnsIn(const UiRect& area) const {
  if (constraint == GridConstraint::FixedColumnCount) return std::max(1, constraint_count);
  // With a width of 340, paddings of 10, cells of 100 and spacing of 10, room is 320 and step 110;
  // (320 + 10) / 110 gives 3 columns.
  float room = area.size.x - static_cast<float>(padding.left + padding.right);
  float step = cell_size.x + spacing.x;
  // Guards the division below against a zero or negative step.
  if (step <= 0) return 1;
  // The last column needs no spacing after it. The small slack keeps exact fits from rounding down.
  return std::max(1, static_cast<int>(std::floor((room + spacing.x) / step + 1e-4f)));
}

void GridLayoutGroup::BeginLayout(const UiRect& area) {
  area_ = area;
  columns_ = ColumnsIn(area);
  index_ = 0;
}

UiRect GridLayoutGroup::NextChild(glm::vec2 /*natural_size*/) {
  // With 3 columns, index 4 lands in column 1 of row 1.
  int column = index_ % columns_;
  int row = index_ / columns_;
  ++index_;
  glm::vec2 corner =
      area_.position + glm::vec2(static_cast<float>(padding.left), static_cast<float>(padding.top));
  return {corner + glm::vec2(static_cast<float>(column), static_cast<float>(row)) * (cell_size + spacing),
          cell_size};
}

}  // namespace wh
