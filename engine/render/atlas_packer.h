// Finds free rectangles in a texture atlas, filling it shelf by shelf (rows of similar height).
#pragma once

#include <optional>
#include <vector>

namespace wh {

struct AtlasRect {
  int x = 0, y = 0, width = 0, height = 0;
};

class AtlasPacker {
 public:
  AtlasPacker(int width, int height, int padding = 1);
  // A free rectangle of the given size, or empty when the atlas is full.
  std::optional<AtlasRect> Allocate(int width, int height);
  // Forgets every allocation.
  void Clear();
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  struct Shelf {
    int y, height, used;
  };
  int width_, height_, padding_;
  std::vector<Shelf> shelves_;
};

}  // namespace wh
