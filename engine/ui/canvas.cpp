/*
 * Works out how many screen pixels a canvas unit covers and tracks the active canvases. One static
 * list serves all engines: activation adds to it, deactivation and destruction remove from it, and
 * ActiveCanvases filters it by engine.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/type_registry.h"

namespace wh {

void Canvas::Describe(TypeBuilder<Canvas>& t) {
  t.Field("scale_mode", &Canvas::scale_mode)
      .Field("reference_resolution", &Canvas::reference_resolution)
      .Field("match_width_or_height", &Canvas::match_width_or_height)
      .Field("screen_match_mode", &Canvas::screen_match_mode)
      .Field("scale_factor", &Canvas::scale_factor)
      .Field("sorting_order", &Canvas::sorting_order);
}

// Kept by the canvases themselves so that the UI system never walks the whole scene to find them.
std::vector<Canvas*>& Canvas::Active() {
  static std::vector<Canvas*> active;
  return active;
}

Canvas::~Canvas() { Forget(); }

void Canvas::OnActivate() { Active().push_back(this); }
void Canvas::OnDeactivate() { Forget(); }

// Erasing a canvas that is not listed does nothing, so destruction after deactivation is fine.
void Canvas::Forget() { std::erase(Active(), this); }

void Canvas::ActiveCanvases(const Engine& engine, std::vector<Canvas*>& out) {
  out.clear();
  for (Canvas* canvas : Active()) {
    if (&canvas->GetEngine() == &engine) out.push_back(canvas);
  }
}

float Canvas::ScaleFor(glm::vec2 screen_size) const {
  if (scale_mode == CanvasScaleMode::ConstantPixelSize) return scale_factor > 0 ? scale_factor : 1.0f;
  if (reference_resolution.x <= 0 || reference_resolution.y <= 0 || screen_size.x <= 0 ||
      screen_size.y <= 0) {
    return 1.0f;
  }
  // A 1920x720 screen against 1280x720 gives ratios of 1.5 and 1; the smaller, 1, lets the whole
  // reference area fit.
  if (screen_match_mode == CanvasScreenMatch::Expand) {
    return std::min(screen_size.x / reference_resolution.x, screen_size.y / reference_resolution.y);
  }
  float match = std::clamp(match_width_or_height, 0.0f, 1.0f);
  float log_width = std::log2(screen_size.x / reference_resolution.x);
  float log_height = std::log2(screen_size.y / reference_resolution.y);
  // Ratios of 2 and 8 have logarithms 1 and 3; a match of 0.5 gives 2, so the scale is 4.
  return std::exp2(log_width + (log_height - log_width) * match);
}

}  // namespace wh
