// Draws prepared frames with OpenGL 3.3 core (or ES 3.0) into the current context's framebuffer:
// the sky, instanced lit meshes, blob shadows and world sprites, then the screen layer.
#pragma once

#include <string>
#include <vector>

#include "engine/render/gl_shaders.h"
#include "engine/render/render_backend.h"

namespace wh {

class GlBackend : public RenderBackend {
 public:
  // Needs a current GL context. Throws std::runtime_error with the compiler's log if a shader fails.
  explicit GlBackend(ShaderDialect dialect = ShaderDialect::Desktop330);
  ~GlBackend() override;
  GlBackend(const GlBackend&) = delete;
  GlBackend& operator=(const GlBackend&) = delete;

  void UploadMesh(MeshId id, const MeshData& mesh) override;
  int Draw(const RenderFrame& frame, const SpriteAtlas& sprites, const Font* font) override;
  std::optional<Image> ReadPixels(glm::ivec2 size) override;

 private:
  struct GpuMesh {
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei index_count = 0;
  };
  struct LitUniforms {
    GLint view_projection, sun_direction, sun_color, sky_ambient, ground_ambient, point_count,
        point_position_range, point_color, camera, fog, fog_color;
  };
  struct SkyUniforms {
    GLint inverse_view_projection, camera, zenith, horizon, ground, disc_direction, disc_color, disc_size,
        stars;
  };
  void DrawSky(const RenderFrame& frame, int& calls);
  void DrawMeshes(const RenderFrame& frame, int& calls);
  void DrawSprites(const std::vector<SpriteVertex>& vertices, const glm::mat4& matrix, int& calls);
  void SyncTextures(const SpriteAtlas& sprites, const Font* font);

  GLuint lit_ = 0, sky_ = 0, sprite_ = 0;
  LitUniforms lit_uniforms_{};
  SkyUniforms sky_uniforms_{};
  GLint sprite_matrix_ = -1;
  std::vector<GpuMesh> meshes_;
  GLuint instance_buffer_ = 0;
  GLuint sprite_vao_ = 0, sprite_buffer_ = 0;
  GLuint empty_vao_ = 0;  // core profiles draw nothing without a bound vertex array
  GLuint sprite_texture_ = 0, glyph_texture_ = 0;
  int sprite_revision_ = -1, glyph_revision_ = -1;
};

}  // namespace wh
