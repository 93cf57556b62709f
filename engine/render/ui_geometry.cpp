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

  UiVertex operator()(glm::vec2 unit) const { return (*this)(unit, unit); }
  // A point of the rectangle and, separately, the point of the sprite drawn there (both 0..1).
  UiVertex operator()(glm::vec2 unit, glm::vec2 sprite_unit) const {
    glm::vec2 local = (unit - rect.pivot) * rect.size;
    glm::vec2 turned(local.x * c - local.y * s, local.x * s + local.y * c);
    return {rect.position + rect.pivot * rect.size + turned, glm::mix(sprite.uv0, sprite.uv1, sprite_unit)};
  }
};

void AddQuad(const Mapper& map, glm::vec2 a, glm::vec2 b, std::vector<UiVertex>& out) {
  UiVertex tl = map(a), tr = map({b.x, a.y}), br = map(b), bl = map({a.x, b.y});
  out.insert(out.end(), {tl, tr, br, tl, br, bl});
}

// The whole sprite over the part a..b of the rectangle in nine slices: the corners keep `corner` pixels
// (shrunk to fit a small part), the edges stretch one way and the middle both.
void AddSliced(const Mapper& map, const Sprite& sprite, float corner, glm::vec2 a, glm::vec2 b,
               std::vector<UiVertex>& out) {
  const glm::vec2 size = (b - a) * map.rect.size;
  const float px = std::min({corner, size.x * 0.5f, size.y * 0.5f});
  const glm::vec2 cut = glm::vec2(px) / map.rect.size;  // in the rectangle's unit square
  const glm::vec2 sprite_cut(sprite.border / static_cast<float>(std::max(sprite.width, 1)),
                             sprite.border / static_cast<float>(std::max(sprite.height, 1)));
  const float xs[4] = {a.x, a.x + cut.x, b.x - cut.x, b.x};
  const float ys[4] = {a.y, a.y + cut.y, b.y - cut.y, b.y};
  const float us[4] = {0.0f, sprite_cut.x, 1.0f - sprite_cut.x, 1.0f};
  const float vs[4] = {0.0f, sprite_cut.y, 1.0f - sprite_cut.y, 1.0f};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      UiVertex tl = map({xs[column], ys[row]}, {us[column], vs[row]});
      UiVertex tr = map({xs[column + 1], ys[row]}, {us[column + 1], vs[row]});
      UiVertex br = map({xs[column + 1], ys[row + 1]}, {us[column + 1], vs[row + 1]});
      UiVertex bl = map({xs[column], ys[row + 1]}, {us[column], vs[row + 1]});
      out.insert(out.end(), {tl, tr, br, tl, br, bl});
    }
  }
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
                         std::vector<UiVertex>& out, float slice_scale) {
  float amount = fill.method == FillMethod::None ? 1.0f : std::clamp(fill.amount, 0.0f, 1.0f);
  if (amount <= 0.0f || rect.size.x <= 0.0f || rect.size.y <= 0.0f) return;
  float angle = glm::radians(rect.rotation_degrees);
  Mapper map{rect, sprite, std::cos(angle), std::sin(angle)};
  const float corner = sprite.border * slice_scale;
  // A sliced sprite filled part way is drawn whole over the filled part, so a bar's end stays round.
  auto part = [&](glm::vec2 a, glm::vec2 b) {
    if (corner > 0.0f) {
      AddSliced(map, sprite, corner, a, b, out);
    } else {
      AddQuad(map, a, b, out);
    }
  };
  switch (amount >= 1.0f ? FillMethod::None : fill.method) {
    case FillMethod::None:
      part({0, 0}, {1, 1});
      break;
    case FillMethod::Horizontal:
      if (fill.origin == 1) {
        part({1.0f - amount, 0.0f}, {1, 1});
      } else {
        part({0, 0}, {amount, 1.0f});
      }
      break;
    case FillMethod::Vertical:
      if (fill.origin == 1) {
        part({0, 0}, {1.0f, amount});
      } else {
        part({0.0f, 1.0f - amount}, {1, 1});
      }
      break;
    case FillMethod::Radial360:
      AddRadial(map, fill, out);
      break;
  }
}

}  // namespace wh
