/*
 * Draws a RenderFrame with OpenGL. The constructor builds three programs, the sprite vertex layout
 * and two empty atlas textures; UploadMesh then fills one slot per mesh id, which must happen
 * before a batch names that id. Draw runs the passes in a fixed order: sky, meshes, shadow
 * sprites, world sprites, interface sprites. They share global GL state such as depth writes,
 * blending and culling, so each pass relies on what the one before left behind. The context must
 * be current for every call, including destruction.
 */
#include "engine/render/gl_backend.h"

#include <algorithm>
#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <stdexcept>

namespace wh {
namespace {

// Turns a failed build into an exception carrying the builder's error text, so the constructor
// does not go on with program 0.
GLuint MustBuild(const ShaderSources& sources, ShaderDialect dialect) {
  std::string error;
  GLuint program = BuildProgram(sources, dialect, error);
  if (!program) throw std::runtime_error(error);
  return program;
}

GLuint MakeTexture(GLint internal_format, GLenum format, int size) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // Passing no pixels only reserves storage; SyncTextures fills it later through glTexSubImage2D,
  // which needs the size and format fixed here.
  glTexImage2D(GL_TEXTURE_2D, 0, internal_format, size, size, 0, format, GL_UNSIGNED_BYTE, nullptr);
  // Only level 0 exists, and GL's default minifying filter expects mipmaps, so without this line
  // the texture would be incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return texture;
}

// While a buffer is bound, GL takes the pointer argument as a byte offset into it.
const void* Offset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

}  // namespace

GlBackend::GlBackend(ShaderDialect dialect) {
  lit_ = MustBuild(LitShader(), dialect);
  sky_ = MustBuild(SkyShader(), dialect);
  sprite_ = MustBuild(SpriteShader(), dialect);
  auto lit = [&](const char* name) { return glGetUniformLocation(lit_, name); };
  // The locations are matched to the struct's fields by position alone, so the order here must
  // follow the field order; a swap would still compile.
  lit_uniforms_ = {lit("u_view_projection"),
                   lit("u_sun_direction"),
                   lit("u_sun_color"),
                   lit("u_sky_ambient"),
                   lit("u_ground_ambient"),
                   lit("u_point_count"),
                   lit("u_point_position_range"),
                   lit("u_point_color"),
                   lit("u_camera"),
                   lit("u_fog"),
                   lit("u_fog_color")};
  auto sky = [&](const char* name) { return glGetUniformLocation(sky_, name); };
  sky_uniforms_ = {sky("u_inverse_view_projection"),
                   sky("u_camera"),
                   sky("u_zenith"),
                   sky("u_horizon"),
                   sky("u_ground"),
                   sky("u_disc_direction"),
                   sky("u_disc_color"),
                   sky("u_disc_size"),
                   sky("u_stars")};
  sprite_matrix_ = glGetUniformLocation(sprite_, "u_matrix");
  // glUniform1i acts on the program in use. Units 0 and 1 must match the ones SyncTextures binds.
  glUseProgram(sprite_);
  glUniform1i(glGetUniformLocation(sprite_, "u_sprites"), 0);
  glUniform1i(glGetUniformLocation(sprite_, "u_glyphs"), 1);

  glGenBuffers(1, &instance_buffer_);
  // Core profiles refuse to draw without a bound vertex array; the sky uses this one because it
  // reads no attributes.
  glGenVertexArrays(1, &empty_vao_);
  glGenVertexArrays(1, &sprite_vao_);
  glGenBuffers(1, &sprite_buffer_);
  glBindVertexArray(sprite_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, sprite_buffer_);
  constexpr GLsizei stride = sizeof(SpriteVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(SpriteVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(SpriteVertex, uv)));
  glEnableVertexAttribArray(2);
  // Normalised, so a colour byte of 255 arrives in the shader as 1.0.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, Offset(offsetof(SpriteVertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(SpriteVertex, texture)));
  glBindVertexArray(0);

  sprite_texture_ = MakeTexture(GL_RGBA8, GL_RGBA, SpriteAtlas::kSize);
  glyph_texture_ = MakeTexture(GL_R8, GL_RED, Font::kAtlasSize);
}

GlBackend::~GlBackend() {
  // Slots that were never uploaded hold name 0, which the glDelete calls ignore.
  for (GpuMesh& mesh : meshes_) {
    glDeleteVertexArrays(1, &mesh.vao);
    glDeleteBuffers(1, &mesh.vertices);
    glDeleteBuffers(1, &mesh.indices);
  }
  glDeleteBuffers(1, &instance_buffer_);
  glDeleteBuffers(1, &sprite_buffer_);
  glDeleteVertexArrays(1, &sprite_vao_);
  glDeleteVertexArrays(1, &empty_vao_);
  glDeleteTextures(1, &sprite_texture_);
  glDeleteTextures(1, &glyph_texture_);
  glDeleteProgram(lit_);
  glDeleteProgram(sky_);
  glDeleteProgram(sprite_);
}

void GlBackend::UploadMesh(MeshId id, const MeshData& data) {
  // The id is the slot index, so uploading id 5 into an empty list makes six slots and leaves the
  // first five without a mesh.
  if (static_cast<size_t>(id) >= meshes_.size()) meshes_.resize(static_cast<size_t>(id) + 1);
  GpuMesh& mesh = meshes_[static_cast<size_t>(id)];
  glGenVertexArrays(1, &mesh.vao);
  glGenBuffers(1, &mesh.vertices);
  glGenBuffers(1, &mesh.indices);
  glBindVertexArray(mesh.vao);
  glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
               data.vertices.data(), GL_STATIC_DRAW);
  constexpr GLsizei stride = sizeof(MeshVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(MeshVertex, color)));
  // The index buffer binding is stored in the vertex array, so it must be made while mesh.vao is
  // bound. The array buffer is instead captured by each glVertexAttribPointer call, so it can be
  // rebound freely afterwards.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  // Instance attributes: a model matrix in four columns and a colour, fed per instance.
  glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
  // Only the enables and divisors are set here; the pointers depend on where a batch starts, so
  // DrawMeshes sets them before each draw. A divisor of 1 advances the attribute once per
  // instance, not per vertex.
  for (GLuint i = 3; i <= 7; ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribDivisor(i, 1);
  }
  glBindVertexArray(0);
  mesh.index_count = static_cast<GLsizei>(data.indices.size());
}

// Uploads a whole atlas again when its revision differs from the last one sent, then binds both
// for the sprite passes. With no font the glyph texture keeps its earlier contents.
void GlBackend::SyncTextures(const SpriteAtlas& sprites, const Font* font) {
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (sprites.Revision() != sprite_revision_) {
    glBindTexture(GL_TEXTURE_2D, sprite_texture_);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, SpriteAtlas::kSize, SpriteAtlas::kSize, GL_RGBA, GL_UNSIGNED_BYTE,
                    sprites.Pixels().pixels.data());
    sprite_revision_ = sprites.Revision();
  }
  if (font && font->Revision() != glyph_revision_) {
    glBindTexture(GL_TEXTURE_2D, glyph_texture_);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, Font::kAtlasSize, Font::kAtlasSize, GL_RED, GL_UNSIGNED_BYTE,
                    font->AtlasPixels().data());
    glyph_revision_ = font->Revision();
  }
  // The uploads above bind to whichever unit is active, so both units are set again here.
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, sprite_texture_);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, glyph_texture_);
  glActiveTexture(GL_TEXTURE0);
}

void GlBackend::DrawSky(const RenderFrame& frame, int& calls) {
  const Sky& sky = frame.settings.sky;
  // The light's direction points away from the sun, so the disc lies the opposite way. Without a
  // sun the default light's direction places it.
  glm::vec3 disc = -glm::normalize(frame.sun ? frame.sun->direction : DirectionalLight{}.direction);
  glUseProgram(sky_);
  glUniformMatrix4fv(sky_uniforms_.inverse_view_projection, 1, GL_FALSE,
                     glm::value_ptr(glm::inverse(frame.projection * frame.view)));
  glUniform3fv(sky_uniforms_.camera, 1, glm::value_ptr(frame.camera.position));
  glUniform3fv(sky_uniforms_.zenith, 1, glm::value_ptr(sky.zenith));
  glUniform3fv(sky_uniforms_.horizon, 1, glm::value_ptr(sky.horizon));
  glUniform3fv(sky_uniforms_.ground, 1, glm::value_ptr(sky.ground));
  glUniform3fv(sky_uniforms_.disc_direction, 1, glm::value_ptr(disc));
  glUniform3fv(sky_uniforms_.disc_color, 1, glm::value_ptr(sky.disc_color));
  glUniform1f(sky_uniforms_.disc_size, sky.disc_size);
  glUniform1f(sky_uniforms_.stars, sky.stars);
  // The sky neither tests nor writes depth, so meshes drawn after it cover it at any distance.
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glBindVertexArray(empty_vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++calls;
}

void GlBackend::DrawMeshes(const RenderFrame& frame, int& calls) {
  if (frame.batches.empty()) return;
  const RenderSettings& s = frame.settings;
  glUseProgram(lit_);
  glUniformMatrix4fv(lit_uniforms_.view_projection, 1, GL_FALSE,
                     glm::value_ptr(frame.projection * frame.view));
  // A missing sun becomes a black light; its direction is still non-zero because normalising a
  // zero vector would give NaN.
  DirectionalLight sun = frame.sun.value_or(DirectionalLight{{0, -1, 0}, {0, 0, 0}, 0.0f});
  glm::vec3 sun_color = sun.color * sun.intensity;
  glUniform3fv(lit_uniforms_.sun_direction, 1, glm::value_ptr(glm::normalize(sun.direction)));
  glUniform3fv(lit_uniforms_.sun_color, 1, glm::value_ptr(sun_color));
  // Ambient light comes from the sky above and the ground below, scaled by the ambient intensity.
  glm::vec3 sky_ambient = glm::mix(s.sky.horizon, s.sky.zenith, 0.5f) * s.ambient_intensity;
  glm::vec3 ground_ambient = s.sky.ground * s.ambient_intensity;
  glUniform3fv(lit_uniforms_.sky_ambient, 1, glm::value_ptr(sky_ambient));
  glUniform3fv(lit_uniforms_.ground_ambient, 1, glm::value_ptr(ground_ambient));
  glm::vec4 positions[kMaxPointLights];
  glm::vec3 colors[kMaxPointLights];
  // Lights beyond kMaxPointLights are dropped, so the earlier entries in the frame win.
  int count = static_cast<int>(std::min<size_t>(frame.point_lights.size(), kMaxPointLights));
  for (int i = 0; i < count; ++i) {
    const PointLight& light = frame.point_lights[static_cast<size_t>(i)];
    // A range of 0 is sent as 0.001, so the shader never receives zero or a negative range.
    positions[i] = glm::vec4(light.position, std::max(light.range, 1e-3f));
    colors[i] = light.color * light.intensity;
  }
  glUniform1i(lit_uniforms_.point_count, count);
  if (count > 0) {
    glUniform4fv(lit_uniforms_.point_position_range, count, glm::value_ptr(positions[0]));
    glUniform3fv(lit_uniforms_.point_color, count, glm::value_ptr(colors[0]));
  }
  glUniform3fv(lit_uniforms_.camera, 1, glm::value_ptr(frame.camera.position));
  // The third component is a switch: 1 with fog, 0 without.
  glUniform3f(lit_uniforms_.fog, s.fog_start, s.fog_end, s.fog ? 1.0f : 0.0f);
  glUniform3fv(lit_uniforms_.fog_color, 1, glm::value_ptr(s.fog_color));

  glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
  // All instances go up once; each batch then reads its own run, starting at batch.first.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(frame.instances.size() * sizeof(InstanceData)),
               frame.instances.data(), GL_STREAM_DRAW);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // The view matrix mirrors z (see Camera), so outward faces reach the screen clockwise.
  glFrontFace(GL_CW);
  constexpr GLsizei stride = sizeof(InstanceData);
  for (const MeshBatch& batch : frame.batches) {
    const GpuMesh& mesh = meshes_[static_cast<size_t>(batch.mesh)];
    glBindVertexArray(mesh.vao);
    // Moving the pointers selects the batch's instances. With first = 10 the base is ten
    // InstanceData in, and column 2 of the matrix lies another 32 bytes on.
    size_t base = static_cast<size_t>(batch.first) * sizeof(InstanceData);
    for (GLuint column = 0; column < 4; ++column) {
      // Binding a vertex array leaves GL_ARRAY_BUFFER alone, so these pointers still refer to the
      // instance buffer bound before the loop.
      glVertexAttribPointer(3 + column, 4, GL_FLOAT, GL_FALSE, stride,
                            Offset(base + offsetof(InstanceData, model) + column * sizeof(glm::vec4)));
    }
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(InstanceData, color)));
    glDrawElementsInstanced(GL_TRIANGLES, mesh.index_count, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(batch.count));
    ++calls;
  }
  // The sprite passes draw without culling, so a quad shows whichever way it winds.
  glDisable(GL_CULL_FACE);
}

void GlBackend::DrawSprites(const std::vector<SpriteVertex>& vertices, const glm::mat4& matrix, int& calls) {
  if (vertices.empty()) return;
  glUseProgram(sprite_);
  glUniformMatrix4fv(sprite_matrix_, 1, GL_FALSE, glm::value_ptr(matrix));
  glBindVertexArray(sprite_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, sprite_buffer_);
  // Respecifying the storage on each call lets the passes share one buffer: draws already issued
  // keep the vertices they were given.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(SpriteVertex)),
               vertices.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
  ++calls;
}

int GlBackend::Draw(const RenderFrame& frame, const SpriteAtlas& sprites, const Font* font) {
  int calls = 0;
  glViewport(0, 0, frame.viewport.x, frame.viewport.y);
  // glClear obeys the depth mask, so with writes off the old depths would survive.
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  DrawSky(frame, calls);
  DrawMeshes(frame, calls);

  // This must precede the sprite draws, which would otherwise sample glyphs or sprites not yet
  // uploaded.
  SyncTextures(sprites, font);
  glEnable(GL_BLEND);
  // Colour is mixed by source alpha: at 0.25, a quarter sprite and three quarters background. The
  // target's own alpha is left as it was.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  glEnable(GL_DEPTH_TEST);
  // Sprites are hidden by nearer meshes but not by each other, so their order in the vertex lists
  // decides which lies on top.
  glDepthMask(GL_FALSE);
  glm::mat4 view_projection = frame.projection * frame.view;
  DrawSprites(frame.shadow_vertices, view_projection, calls);
  DrawSprites(frame.world_vertices, view_projection, calls);
  glDisable(GL_DEPTH_TEST);
  // Puts the origin at the top left with y down: in an 800 by 600 viewport, (0, 0) maps to (-1, 1)
  // and (800, 600) to (1, -1).
  glm::mat4 screen = glm::ortho(0.0f, static_cast<float>(frame.viewport.x),
                                static_cast<float>(frame.viewport.y), 0.0f, -1.0f, 1.0f);
  DrawSprites(frame.ui_vertices, screen, calls);
  // The sky and mesh passes do not set blending themselves, so it must be off before the next
  // frame.
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  return calls;
}

std::optional<Image> GlBackend::ReadPixels(glm::ivec2 size) {
  if (size.x <= 0 || size.y <= 0) return std::nullopt;
  Image image{size.x, size.y, std::vector<uint8_t>(static_cast<size_t>(size.x) * size.y * 4)};
  std::vector<uint8_t> rows(image.pixels.size());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  // GL's first row is the bottom one.
  size_t row_bytes = static_cast<size_t>(size.x) * 4;
  for (int y = 0; y < size.y; ++y) {
    // Flips the image: with a height of 4, output row 0 is copied from GL row 3.
    std::copy_n(&rows[static_cast<size_t>(size.y - 1 - y) * row_bytes], row_bytes, image.At(0, y));
  }
  return image;
}

}  // namespace wh
