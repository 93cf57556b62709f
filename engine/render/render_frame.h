// Everything one frame draws, prepared on the CPU by the Renderer and handed to a backend in one piece:
// instances grouped per mesh, sprite vertices for the world pass and the screen pass.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/render_settings.h"

namespace wh {

using MeshId = int;

struct InstanceData {
  glm::mat4 model{1.0f};
  glm::vec4 color{1.0f};
};

// `count` instances of `mesh` starting at `first` in RenderFrame::instances.
struct MeshBatch {
  MeshId mesh = 0;
  uint32_t first = 0;
  uint32_t count = 0;
};

enum class SpriteTexture : uint8_t { Sprites = 0, Glyphs = 1 };

struct SpriteVertex {
  glm::vec3 position{0.0f};
  glm::vec2 uv{0.0f};
  uint32_t color = 0xffffffff;  // RGBA8, red in the lowest byte
  float texture = 0.0f;         // a SpriteTexture, as the shader reads it
};

inline constexpr int kMaxPointLights = 8;

struct RenderFrame {
  Camera camera;
  RenderSettings settings;
  glm::ivec2 viewport{0};  // pixels
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  std::optional<DirectionalLight> sun;
  std::vector<PointLight> point_lights;  // at most kMaxPointLights, nearest the camera
  std::vector<InstanceData> instances;
  std::vector<MeshBatch> batches;
  std::vector<SpriteVertex> shadow_vertices;  // blob shadows, drawn first over the ground
  std::vector<SpriteVertex> world_vertices;   // bars, world texts and particles, back to front
  std::vector<SpriteVertex> ui_vertices;      // screen space in pixels, y down, in submission order

  void Clear();
};

uint32_t PackColor(glm::vec4 color);

}  // namespace wh
