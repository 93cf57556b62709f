#include "engine/render/atlas_packer.h"

namespace wh {

AtlasPacker::AtlasPacker(int width, int height, int padding)
    : width_(width), height_(height), padding_(padding) {}

std::optional<AtlasRect> AtlasPacker::Allocate(int width, int height) {
  int w = width + padding_, h = height + padding_;
  if (w > width_ || h > height_) return std::nullopt;
  // The lowest shelf that is tall enough without wasting more than a third of its height.
  for (Shelf& shelf : shelves_) {
    if (h <= shelf.height && h * 3 >= shelf.height * 2 && shelf.used + w <= width_) {
      AtlasRect rect{shelf.used, shelf.y, width, height};
      shelf.used += w;
      return rect;
    }
  }
  int top = shelves_.empty() ? 0 : shelves_.back().y + shelves_.back().height;
  if (top + h > height_) return std::nullopt;
  shelves_.push_back({top, h, w});
  return AtlasRect{0, top, width, height};
}

void AtlasPacker::Clear() { shelves_.clear(); }

}  // namespace wh
