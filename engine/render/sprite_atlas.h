// Every sprite the UI and world bars use, packed into one RGBA texture so that most drawing needs a single
// texture: generated shapes (solid, circle, soft blob, ring, rounded box) and PNG files.
#pragma once

#include <glm/glm.hpp>
#include <map>
#include <string>
#include <vector>

#include "engine/render/atlas_packer.h"
#include "engine/render/image.h"

namespace wh {

// Index of a sprite in the atlas; 0 is always the solid white one.
using SpriteId = int;

struct Sprite {
  glm::vec2 uv0{0.0f}, uv1{0.0f};  // texture rectangle, uv0 top-left
  int width = 0, height = 0;       // pixels
  // Nine-slice: this many pixels at each edge keep their size when the sprite is stretched (the rounded
  // corners of a button or a bar); 0 stretches the whole picture.
  float border = 0.0f;
};

class SpriteAtlas {
 public:
  static constexpr int kSize = 1024;
  static constexpr SpriteId kWhite = 0;

  // Creates the atlas with the generated sprites "white", "circle", "soft", "ring", "rounded" (nine-sliced)
  // and the round button faces with emblems "btn_eat" (fruit), "btn_drink" (drop), "btn_ally" (paw) and
  // "btn_baby" (heart).
  SpriteAtlas();
  // Adds a picture under `name` (replacing nothing: a second add of the name returns the first).
  // Returns -1 when the atlas has no room.
  SpriteId Add(const std::string& name, const Image& image, float border = 0.0f);
  // Loads a PNG file as a sprite named by its path; -1 when it cannot be read or does not fit.
  SpriteId LoadFile(const std::string& path);
  // The sprite called `name`, or -1.
  SpriteId Find(const std::string& name) const;
  const Sprite& Get(SpriteId id) const { return sprites_[static_cast<size_t>(id)]; }

  const Image& Pixels() const { return pixels_; }
  // Bumped on every change so the GPU copy knows when to upload again.
  int Revision() const { return revision_; }

 private:
  Image pixels_;
  AtlasPacker packer_;
  std::vector<Sprite> sprites_;
  std::map<std::string, SpriteId> names_;
  int revision_ = 0;
};

}  // namespace wh
