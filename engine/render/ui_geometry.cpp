#include "engine/render/ui_geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace wh {
namespace {

// Points are first made in the rectangle's unit square (0..1, y down) and mapped at the end.
struct Mapper {
  const ScreenRect& rect;
  const Sprite& sprite;
  float c, s;  // rotation

  UiVertex operator()(glm::vec2 unit) const {
    glm::vec2 local = (unit - rect.pivot) * rect.size;
    glm::vec2 turned(local.x * c - local.y * s, local.x * s + local.y * c);
    return {rect.position + rect.pivot * rect.size + turned, glm::mix(sprite.uv0, sprite.uv1, unit)};
  }
};

void AddQuad(const Mapper& map, glm::vec2 a, glm::vec2 b, std::vector<UiVertex>& out) {
  UiVertex tl = map(a), tr = map({b.x, a.y}), br = map(b), bl = map({a.x, b.y});
  out.insert(out.end(), {tl, tr, br, tl, br, bl});
}

// The point on the unit square's border in direction `angle` from the centre; angle 0 points up
// (towards y = 0) and grows clockwise on screen.
glm::vec2 BorderPoint(float angle) {
  glm::vec2 d(std::sin(angle), -std::cos(angle));
  float t = 0.5f / std::max(std::abs(d.x), std::abs(d.y));
  return glm::vec2(0.5f) + d * t;
}

void AddRadial(const Mapper& map, const Fill& fill, std::vector<UiVertex>& out) {
  // Start angles for the origins bottom, right, top, left (angle 0 is up, clockwise positive).
  constexpr std::array<float, 4> kStart = {glm::pi<float>(), glm::half_pi<float>(), 0.0f,
                                           -glm::half_pi<float>()};
  float start = kStart[static_cast<size_t>(std::clamp(fill.origin, 0, 3))];
  float sweep = glm::two_pi<float>() * fill.amount * (fill.clockwise ? 1.0f : -1.0f);
  // Split the sweep at every corner so each triangle of the fan lies along one straight edge.
  std::array<float, 12> cuts{};
  size_t count = 0;
  cuts[count++] = start;
  float quarter = glm::half_pi<float>();
  float corner = glm::quarter_pi<float>();
  for (int k = -8; k <= 8 && count < cuts.size() - 1; ++k) {
    float a = corner + quarter * static_cast<float>(k);
    float rel = (a - start) / sweep;
    if (rel > 0.0f && rel < 1.0f) cuts[count++] = a;
  }
  cuts[count++] = start + sweep;
  std::sort(cuts.begin(), cuts.begin() + static_cast<long>(count),
            [&](float x, float y) { return (x - start) / sweep < (y - start) / sweep; });
  UiVertex centre = map(glm::vec2(0.5f));
  for (size_t i = 0; i + 1 < count; ++i) {
    out.insert(out.end(), {centre, map(BorderPoint(cuts[i])), map(BorderPoint(cuts[i + 1]))});
  }
}

}  // namespace

void BuildImageTriangles(const ScreenRect& rect, const Sprite& sprite, const Fill& fill,
                         std::vector<UiVertex>& out) {
  float amount = fill.method == FillMethod::None ? 1.0f : std::clamp(fill.amount, 0.0f, 1.0f);
  if (amount <= 0.0f || rect.size.x <= 0.0f || rect.size.y <= 0.0f) return;
  float angle = glm::radians(rect.rotation_degrees);
  Mapper map{rect, sprite, std::cos(angle), std::sin(angle)};
  switch (amount >= 1.0f ? FillMethod::None : fill.method) {
    case FillMethod::None:
      AddQuad(map, {0, 0}, {1, 1}, out);
      break;
    case FillMethod::Horizontal:
      if (fill.origin == 1) {
        AddQuad(map, {1.0f - amount, 0.0f}, {1, 1}, out);
      } else {
        AddQuad(map, {0, 0}, {amount, 1.0f}, out);
      }
      break;
    case FillMethod::Vertical:
      if (fill.origin == 1) {
        AddQuad(map, {0, 0}, {1.0f, amount}, out);
      } else {
        AddQuad(map, {0.0f, 1.0f - amount}, {1, 1}, out);
      }
      break;
    case FillMethod::Radial360:
      AddRadial(map, fill, out);
      break;
  }
}

}  // namespace wh
