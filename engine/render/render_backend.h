// What draws a prepared frame: the OpenGL backend in a window, or nothing at all in headless runs.
#pragma once

#include <optional>

#include "engine/render/font.h"
#include "engine/render/image.h"
#include "engine/render/render_frame.h"
#include "engine/render/sprite_atlas.h"

namespace wh {

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  // Makes `mesh` drawable as `id` (ids are dense, from 0).
  virtual void UploadMesh(MeshId id, const MeshData& mesh) = 0;
  // Draws the frame; `font` may be null. Returns the number of draw calls made.
  virtual int Draw(const RenderFrame& frame, const SpriteAtlas& sprites, const Font* font) = 0;
  // The pixels of what was last drawn, top row first; empty when nothing can be read.
  virtual std::optional<Image> ReadPixels(glm::ivec2 size) = 0;
};

// Headless runs: accepts everything, draws nothing, touches neither SDL video nor GL.
class NullRenderBackend : public RenderBackend {
 public:
  void UploadMesh(MeshId, const MeshData&) override {}
  int Draw(const RenderFrame&, const SpriteAtlas&, const Font*) override { return 0; }
  std::optional<Image> ReadPixels(glm::ivec2) override { return std::nullopt; }
};

}  // namespace wh
