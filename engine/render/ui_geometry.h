// Turns a screen image (a sprite in a rectangle, partly filled, turned about its pivot) into triangles.
// Shared by the UI and anything else drawing sprites in pixel space.
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/render/sprite_atlas.h"

namespace wh {

// How an image shows a fill amount below 1.
enum class FillMethod { None, Horizontal, Vertical, Radial360 };

// Where the fill starts: for Horizontal 0 = left, 1 = right; for Vertical 0 = bottom, 1 = top;
// for Radial360 0 = bottom, 1 = right, 2 = top, 3 = left.
struct Fill {
  FillMethod method = FillMethod::None;
  float amount = 1.0f;  // 0..1
  int origin = 0;
  bool clockwise = true;  // Radial360 only
};

struct UiVertex {
  glm::vec2 position{0.0f};  // pixels, y down
  glm::vec2 uv{0.0f};
};

// A rectangle in pixels (y down) turned by `rotation_degrees` clockwise on screen about `pivot`
// (0..1 within the rectangle, (0, 0) the top-left corner).
struct ScreenRect {
  glm::vec2 position{0.0f};  // top-left corner before turning
  glm::vec2 size{0.0f};
  glm::vec2 pivot{0.5f};
  float rotation_degrees = 0.0f;
};

// Appends the triangles (three vertices each) that show `sprite` over `rect` with `fill`.
// Nothing is appended when the fill amount is 0 or the rectangle is empty. A sprite with a nine-slice
// border keeps its border at `slice_scale` screen pixels per sprite pixel (a canvas's scale: the border
// is in canvas units); a radial fill is never sliced.
void BuildImageTriangles(const ScreenRect& rect, const Sprite& sprite, const Fill& fill,
                         std::vector<UiVertex>& out, float slice_scale = 1.0f);

}  // namespace wh
