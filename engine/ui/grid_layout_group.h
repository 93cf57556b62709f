// Places children in a grid of equal cells, row by row from the top-left corner.
#pragma once

#include "engine/ui/layout_group.h"

namespace wh {

enum class GridConstraint { Flexible, FixedColumnCount };

template <>
struct EnumNames<GridConstraint> {
  static constexpr std::pair<GridConstraint, const char*> values[] = {
      {GridConstraint::Flexible, "Flexible"}, {GridConstraint::FixedColumnCount, "FixedColumnCount"}};
};

class GridLayoutGroup : public LayoutGroup {
 public:
  glm::vec2 cell_size{100.0f, 100.0f};
  glm::vec2 spacing{0.0f};
  // Flexible: as many columns as fit between the paddings (at least one).
  GridConstraint constraint = GridConstraint::Flexible;
  int constraint_count = 2;

  static void Describe(TypeBuilder<GridLayoutGroup>& t);
  void BeginLayout(const UiRect& area) override;
  UiRect NextChild(glm::vec2 natural_size) override;
  // The number of columns inside `area` as the constraint decides it.
  int ColumnsIn(const UiRect& area) const;

 private:
  UiRect area_;
  int columns_ = 1;
  int index_ = 0;
};

}  // namespace wh
