// The scene the pixel tests photograph: terrain, a red box, a row of every model, a Chinese text panel and
// a half-filled bar, with day or night lighting.
#pragma once

#include <string>
#include <vector>

#include "engine/render/model.h"
#include "engine/render/renderer.h"

namespace wh::test {

inline constexpr glm::ivec2 kShotSize{1280, 720};

struct Placed {
  std::string model;
  glm::mat4 world;
};

struct TestScene {
  HeightField ground;
  MeshId ground_mesh = -1;
  ModelLibrary models;
  Camera camera;
  std::vector<Placed> row;  // every model side by side, facing +x
  glm::vec3 red_box_centre{0.0f};
  glm::vec3 red_box_size{1.4f};
  // Screen rectangles (pixels, y down) of the UI parts the tests look at.
  ScreenRect text_panel, text_line1, text_line2;
  ScreenRect bar;
  float bar_fill = 0.5f;
  // A creature's health bar and a floating text over the zebra, in the world.
  glm::vec3 world_bar_left{0.0f};
  glm::vec2 world_bar_size{1.6f, 0.25f};
  glm::vec3 floating_text_at{0.0f};
};

// Builds the scene and registers its terrain mesh with `renderer`.
TestScene MakeTestScene(Renderer& renderer);

struct DrawOptions {
  bool night = false;
  bool models = true;
  bool ui = true;
  float red_box_alpha = 1.0f;  // below 1 the box is dithered through
};

FrameStats DrawTestScene(Renderer& renderer, const TestScene& scene, const DrawOptions& options);

// Where a world point lands on the screen, pixels with y down.
glm::vec2 ToScreen(const Camera& camera, glm::vec3 point, glm::ivec2 size);

}  // namespace wh::test
