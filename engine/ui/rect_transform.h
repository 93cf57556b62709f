// The screen rectangle of a UI element: anchors in its parent's rectangle, a pivot, a position and a
// size, in the units of its canvas (reference pixels). Screen space is in pixels with y down: (0, 0) is
// the top-left corner, so anchor and pivot (0, 0) mean top-left and (1, 1) bottom-right.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace wh {

// An axis-aligned rectangle: top-left corner and size.
struct UiRect {
  glm::vec2 position{0.0f};
  glm::vec2 size{0.0f};

  glm::vec2 Centre() const { return position + size * 0.5f; }
  bool Contains(glm::vec2 point) const {
    return point.x >= position.x && point.y >= position.y && point.x < position.x + size.x &&
           point.y < position.y + size.y;
  }
  UiRect Scaled(float factor) const { return {position * factor, size * factor}; }
  static void Describe(StructFields<UiRect>& f);
};

class RectTransform : public Component {
 public:
  glm::vec2 anchor_min{0.5f};  // corner of the anchor box in the parent, 0..1
  glm::vec2 anchor_max{0.5f};
  glm::vec2 pivot{0.5f};                 // the point of this rectangle that `anchored_position` places, 0..1
  glm::vec2 anchored_position{0.0f};     // pivot's offset from its point in the anchor box
  glm::vec2 size_delta{100.0f, 100.0f};  // size beyond the anchor box (the whole size when the anchors meet)

  static void Describe(TypeBuilder<RectTransform>& t);

  // This rectangle inside `parent` (both in canvas units).
  UiRect Place(const UiRect& parent) const;
  // The size this rectangle would have inside `parent`.
  glm::vec2 SizeIn(const UiRect& parent) const {
    return (anchor_max - anchor_min) * parent.size + size_delta;
  }

  // Results of the UI system's last layout pass: the rectangle in screen pixels and the canvas scale
  // (screen pixels per canvas unit). Read-only for everyone else.
  const UiRect& ScreenRect() const { return screen_rect_; }
  float CanvasScale() const { return canvas_scale_; }
  void SetLayoutResult(const UiRect& screen_rect, float canvas_scale) {
    screen_rect_ = screen_rect;
    canvas_scale_ = canvas_scale;
  }

 private:
  UiRect screen_rect_;
  float canvas_scale_ = 1.0f;
};

}  // namespace wh
