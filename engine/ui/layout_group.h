// A component that places the children of its UI element itself, instead of their own anchors and
// positions. The UI system's layout pass asks it for one rectangle per active child, in sibling order.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/ui/rect_transform.h"

namespace wh {

// Space kept free inside the element's edges, in canvas units.
struct LayoutPadding {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
  static void Describe(StructFields<LayoutPadding>& f);
};

class LayoutGroup : public Component {
 public:
  LayoutPadding padding;

  static void Describe(TypeBuilder<LayoutGroup>& t);

  // Starts placing children inside `area` (the element's own rectangle, canvas units).
  virtual void BeginLayout(const UiRect& area) = 0;
  // The rectangle of the next active child, whose own anchors would give it `natural_size`.
  virtual UiRect NextChild(glm::vec2 natural_size) = 0;
};

}  // namespace wh
