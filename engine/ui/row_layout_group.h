// Places children one after another in a row (HorizontalLayoutGroup, left to right) or a column
// (VerticalLayoutGroup, top to bottom), each at the size its own anchors give it.
#pragma once

#include "engine/ui/layout_group.h"

namespace wh {

class RowLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0.0f;  // between neighbours, canvas units

  static void Describe(TypeBuilder<RowLayoutGroup>& t);
  void BeginLayout(const UiRect& area) override;
  UiRect NextChild(glm::vec2 natural_size) override;

 protected:
  explicit RowLayoutGroup(int axis) : axis_(axis) {}

 private:
  int axis_;  // 0: x, 1: y
  glm::vec2 cursor_{0.0f};
};

class HorizontalLayoutGroup : public RowLayoutGroup {
 public:
  HorizontalLayoutGroup() : RowLayoutGroup(0) {}
  static void Describe(TypeBuilder<HorizontalLayoutGroup>& t);
};

class VerticalLayoutGroup : public RowLayoutGroup {
 public:
  VerticalLayoutGroup() : RowLayoutGroup(1) {}
  static void Describe(TypeBuilder<VerticalLayoutGroup>& t);
};

}  // namespace wh
