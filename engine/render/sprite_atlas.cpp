#include "engine/render/sprite_atlas.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace wh {
namespace {

// A white shape whose alpha is `coverage(u, v)` over [-1, 1]^2, and whose grey level is `shade(u, v)`
// (an emblem drawn darker than the shape it sits on; the image's colour tints both).
Image WhiteShape(int size, const std::function<float(float, float)>& coverage,
                 const std::function<float(float, float)>& shade = nullptr) {
  Image image{size, size, std::vector<uint8_t>(static_cast<size_t>(size) * size * 4, 255)};
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
      float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
      uint8_t* pixel = image.At(x, y);
      pixel[3] = static_cast<uint8_t>(std::clamp(coverage(u, v), 0.0f, 1.0f) * 255.0f + 0.5f);
      if (shade) {
        const auto grey = static_cast<uint8_t>(std::clamp(shade(u, v), 0.0f, 1.0f) * 255.0f + 0.5f);
        pixel[0] = pixel[1] = pixel[2] = grey;
      }
    }
  }
  return image;
}

// Anti-aliased edge: 1 inside distance 0, 0 outside, over about one pixel of a `size`-pixel shape.
float Edge(float signed_distance, int size) {
  return std::clamp(0.5f - signed_distance * static_cast<float>(size) * 0.5f, 0.0f, 1.0f);
}

constexpr int kShapeSize = 64;
// Shapes end this far inside their picture, so their soft edge is never cut flat by the picture's border or
// by filtering at the edge of the sprite.
constexpr float kPad = 3.0f / kShapeSize;
constexpr float kDisc = 1.0f - kPad;   // the radius of the round shapes
constexpr float kCorner = 0.4f;        // the rounded rectangle's corner radius
constexpr float kEmblemShade = 0.45f;  // an emblem's grey on its button face

float Disc(float u, float v) { return Edge(std::hypot(u, v) - kDisc, kShapeSize); }
float Circle(float u, float v, float cu, float cv, float r) { return std::hypot(u - cu, v - cv) - r; }

// Emblems as signed distances in the unit square (negative inside), drawn in the upper part of a round
// button so that its label fits below.
float Drop(float u, float v) {
  float round = Circle(u, v, 0.0f, -0.2f, 0.22f);
  // The point: a cone from the round part up to a tip at v = -0.72.
  float t = std::clamp((v + 0.72f) / 0.52f, 0.0f, 1.0f);
  float cone = (v < -0.72f || v > -0.2f) ? 1.0f : std::abs(u) - 0.22f * t;
  return std::min(round, cone);
}
float Fruit(float u, float v) {
  float body = std::min(Circle(u, v, -0.1f, -0.25f, 0.2f), Circle(u, v, 0.1f, -0.25f, 0.2f));
  float stem = std::max(std::abs(u - 0.03f) - 0.035f, std::abs(v + 0.55f) - 0.1f);
  return std::min(body, stem);
}
float Paw(float u, float v) {
  float d = Circle(u, v, 0.0f, -0.2f, 0.16f);
  const float toes[4][2] = {{-0.24f, -0.38f}, {-0.09f, -0.53f}, {0.09f, -0.53f}, {0.24f, -0.38f}};
  for (const auto& toe : toes) d = std::min(d, Circle(u, v, toe[0], toe[1], 0.07f));
  return d;
}
float Heart(float u, float v) {
  float lobes = std::min(Circle(u, v, -0.12f, -0.45f, 0.14f), Circle(u, v, 0.12f, -0.45f, 0.14f));
  // The point below the lobes, down to v = -0.1.
  float t = std::clamp((v + 0.45f) / 0.35f, 0.0f, 1.0f);
  float point = (v < -0.45f || v > -0.1f) ? 1.0f : std::abs(u) - 0.25f * (1.0f - t);
  return std::min(lobes, point);
}

// A round button face with an emblem in it.
Image Badge(float (*emblem)(float, float)) {
  return WhiteShape(kShapeSize, Disc, [emblem](float u, float v) {
    return 1.0f - (1.0f - kEmblemShade) * Edge(emblem(u, v), kShapeSize);
  });
}

}  // namespace

SpriteAtlas::SpriteAtlas()
    : pixels_{kSize, kSize, std::vector<uint8_t>(static_cast<size_t>(kSize) * kSize * 4, 0)},
      packer_(kSize, kSize, 2) {
  // The solid sprite is sampled well inside its block so that filtering never reaches a neighbour.
  Add("white", WhiteShape(8, [](float, float) { return 1.0f; }));
  Add("circle", WhiteShape(kShapeSize, Disc));
  Add("soft", WhiteShape(kShapeSize, [](float u, float v) {
        float d = std::min(std::hypot(u, v), 1.0f);
        return (1.0f - d * d) * (1.0f - d * d);
      }));
  Add("ring", WhiteShape(kShapeSize, [](float u, float v) {
        float d = std::hypot(u, v);
        return Edge(std::abs(d - (kDisc - 0.15f)) - 0.15f, kShapeSize);
      }));
  // Stretched by nine slices: the corners (and the padding round them) keep their size.
  const float inner = kDisc - kCorner;
  Add("rounded",
      WhiteShape(kShapeSize,
                 [inner](float u, float v) {
                   float qx = std::max(std::abs(u) - inner, 0.0f), qy = std::max(std::abs(v) - inner, 0.0f);
                   return Edge(std::hypot(qx, qy) - kCorner, kShapeSize);
                 }),
      std::ceil((1.0f - inner) * kShapeSize * 0.5f));
  Add("btn_eat", Badge(Fruit));
  Add("btn_drink", Badge(Drop));
  Add("btn_ally", Badge(Paw));
  Add("btn_baby", Badge(Heart));
}

SpriteId SpriteAtlas::Add(const std::string& name, const Image& image, float border) {
  if (SpriteId existing = Find(name); existing >= 0) return existing;
  std::optional<AtlasRect> rect = packer_.Allocate(image.width, image.height);
  if (!rect) return -1;
  for (int y = 0; y < image.height; ++y) {
    std::copy_n(image.At(0, y), static_cast<size_t>(image.width) * 4, pixels_.At(rect->x, rect->y + y));
  }
  Sprite sprite;
  sprite.width = image.width;
  sprite.height = image.height;
  sprite.border = std::clamp(border, 0.0f, static_cast<float>(std::min(image.width, image.height)) * 0.5f);
  // Half a texel inside the edges, so bilinear filtering stays within the sprite.
  float inset = sprites_.empty() ? 2.0f : 0.5f;
  sprite.uv0 = (glm::vec2(rect->x, rect->y) + inset) / static_cast<float>(kSize);
  sprite.uv1 = (glm::vec2(rect->x + image.width, rect->y + image.height) - inset) / static_cast<float>(kSize);
  sprites_.push_back(sprite);
  SpriteId id = static_cast<SpriteId>(sprites_.size() - 1);
  names_[name] = id;
  ++revision_;
  return id;
}

SpriteId SpriteAtlas::LoadFile(const std::string& path) {
  if (SpriteId existing = Find(path); existing >= 0) return existing;
  std::optional<Image> image = LoadPng(path);
  return image ? Add(path, *image) : -1;
}

SpriteId SpriteAtlas::Find(const std::string& name) const {
  auto it = names_.find(name);
  return it == names_.end() ? -1 : it->second;
}

}  // namespace wh
