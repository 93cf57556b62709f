#include "engine/render/sprite_atlas.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace wh {
namespace {

// A white shape whose alpha is `coverage(u, v)` over [-1, 1]^2.
Image WhiteShape(int size, const std::function<float(float, float)>& coverage) {
  Image image{size, size, std::vector<uint8_t>(static_cast<size_t>(size) * size * 4, 255)};
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
      float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
      image.At(x, y)[3] = static_cast<uint8_t>(std::clamp(coverage(u, v), 0.0f, 1.0f) * 255.0f + 0.5f);
    }
  }
  return image;
}

// Anti-aliased edge: 1 inside distance 0, 0 outside, over about one pixel of a `size`-pixel shape.
float Edge(float signed_distance, int size) {
  return std::clamp(0.5f - signed_distance * static_cast<float>(size) * 0.5f, 0.0f, 1.0f);
}

}  // namespace

SpriteAtlas::SpriteAtlas()
    : pixels_{kSize, kSize, std::vector<uint8_t>(static_cast<size_t>(kSize) * kSize * 4, 0)},
      packer_(kSize, kSize, 2) {
  // The solid sprite is sampled well inside its block so that filtering never reaches a neighbour.
  Add("white", WhiteShape(8, [](float, float) { return 1.0f; }));
  Add("circle", WhiteShape(64, [](float u, float v) { return Edge(std::hypot(u, v) - 1.0f, 64); }));
  Add("soft", WhiteShape(64, [](float u, float v) {
        float d = std::min(std::hypot(u, v), 1.0f);
        return (1.0f - d * d) * (1.0f - d * d);
      }));
  Add("ring", WhiteShape(64, [](float u, float v) {
        float d = std::hypot(u, v);
        return Edge(std::abs(d - 0.85f) - 0.15f, 64);
      }));
  Add("rounded", WhiteShape(64, [](float u, float v) {
        float r = 0.4f;
        float qx = std::max(std::abs(u) - (1.0f - r), 0.0f), qy = std::max(std::abs(v) - (1.0f - r), 0.0f);
        return Edge(std::hypot(qx, qy) - r, 64);
      }));
}

SpriteId SpriteAtlas::Add(const std::string& name, const Image& image) {
  if (SpriteId existing = Find(name); existing >= 0) return existing;
  std::optional<AtlasRect> rect = packer_.Allocate(image.width, image.height);
  if (!rect) return -1;
  for (int y = 0; y < image.height; ++y) {
    std::copy_n(image.At(0, y), static_cast<size_t>(image.width) * 4, pixels_.At(rect->x, rect->y + y));
  }
  Sprite sprite;
  sprite.width = image.width;
  sprite.height = image.height;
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
