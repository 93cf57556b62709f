// How the world is lit and what surrounds it: the values day and night lighting writes each level.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/describe.h"

namespace wh {

// A sky drawn as a vertical gradient with a sun or moon disc; night skies add stars.
struct Sky {
  glm::vec3 zenith{0.23f, 0.47f, 0.85f};
  glm::vec3 horizon{0.70f, 0.83f, 0.95f};
  glm::vec3 ground{0.42f, 0.40f, 0.36f};  // below the horizon, and the ambient light from below
  glm::vec3 disc_color{1.0f, 0.97f, 0.85f};
  float disc_size = 0.03f;  // angular radius in radians; 0 for no disc
  float stars = 0.0f;       // 0 none .. 1 many

  static Sky Day();
  static Sky Night();
  // Skies are designer data (the day and night skies a level chooses between).
  static void Describe(StructFields<Sky>& f);
};

struct RenderSettings {
  Sky sky = Sky::Day();
  bool fog = true;
  glm::vec3 fog_color{0.70f, 0.80f, 0.90f};
  float fog_start = 40.0f;          // world units from the camera where fog begins
  float fog_end = 300.0f;           // where it hides everything
  float ambient_intensity = 0.85f;  // scales the sky's ambient light
};

inline Sky Sky::Day() { return {}; }

inline Sky Sky::Night() {
  Sky sky;
  sky.zenith = {0.01f, 0.02f, 0.07f};
  sky.horizon = {0.06f, 0.09f, 0.18f};
  sky.ground = {0.05f, 0.05f, 0.07f};
  sky.disc_color = {0.85f, 0.88f, 0.95f};
  sky.disc_size = 0.02f;
  sky.stars = 1.0f;
  return sky;
}

// The sun or moon. Its direction is where the light travels (from the light towards the ground).
struct DirectionalLight {
  glm::vec3 direction{0.3f, -0.8f, 0.5f};
  glm::vec3 color{1.0f, 0.96f, 0.88f};
  float intensity = 1.0f;
};

struct PointLight {
  glm::vec3 position{0.0f};
  glm::vec3 color{1.0f, 0.8f, 0.5f};
  float intensity = 1.0f;
  float range = 10.0f;  // world units where its light reaches zero
};

}  // namespace wh
