/*
 * Computes an element's rectangle from its parent's and describes the fields behind it; the screen
 * rectangle is listed as a runtime value.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/type_registry.h"

namespace wh {

void UiRect::Describe(StructFields<UiRect>& f) {
  f.Field("position", &UiRect::position).Field("size", &UiRect::size);
}

void RectTransform::Describe(TypeBuilder<RectTransform>& t) {
  t.Field("anchor_min", &RectTransform::anchor_min)
      .Field("anchor_max", &RectTransform::anchor_max)
      .Field("pivot", &RectTransform::pivot)
      .Field("anchored_position", &RectTransform::anchored_position)
      .Field("size_delta", &RectTransform::size_delta)
      .Runtime("screen_rect", &RectTransform::screen_rect_);
}

// In an 800 x 600 parent at (0, 0), the default fields give an empty anchor box at (400, 300) and
// a 100 x 100 rectangle at (350, 250). Anchors 0 to 1 with size_delta -20 give 780 x 580 at (10,
// 10).
UiRect RectTransform::Place(const UiRect& parent) const {
  glm::vec2 box_min = parent.position + anchor_min * parent.size;
  glm::vec2 box_size = (anchor_max - anchor_min) * parent.size;
  glm::vec2 size = box_size + size_delta;
  glm::vec2 pivot_point = box_min + box_size * pivot + anchored_position;
  return {pivot_point - size * pivot, size};
}

}  // namespace wh
