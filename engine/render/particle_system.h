// A small particle system, enough for drifting clouds and puffs: particles are born inside a box around the
// emitter, drift, grow and fade, and are drawn as camera-facing soft sprites.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/describe.h"
#include "engine/render/sprite_atlas.h"

namespace wh {

struct ParticleSettings {
  float rate = 4.0f;                     // particles born per second while emitting
  float lifetime = 6.0f;                 // seconds
  glm::vec3 box{40.0f, 4.0f, 40.0f};     // extent of the birth volume around the emitter, world units
  glm::vec3 velocity{1.0f, 0.0f, 0.0f};  // world units per second
  float velocity_spread = 0.3f;          // random part of the velocity, world units per second
  float start_size = 6.0f;               // world units
  float end_size = 10.0f;
  glm::vec4 color{1.0f, 1.0f, 1.0f, 0.8f};
  float fade_seconds = 1.5f;  // fade in after birth and out before death
  int max_particles = 128;
  SpriteId sprite = -1;  // -1: the renderer's soft blob
  int sorting_order = 0;
  uint32_t seed = 1;

  static void Describe(StructFields<ParticleSettings>& f);
};

struct Particle {
  glm::vec3 position{0.0f};
  glm::vec3 velocity{0.0f};
  float age = 0.0f;
  float lifetime = 1.0f;
};

class ParticleSystem {
 public:
  explicit ParticleSystem(ParticleSettings settings = {});

  // Starts emitting (particles still out from before keep living).
  void Play();
  // Stops emitting; particles already out live out their lifetime and fade on their own.
  void Stop();
  // Emitting: between Play and Stop.
  bool IsPlaying() const { return emitting_; }
  // Not emitting and every particle gone.
  bool IsStopped() const { return !emitting_ && particles_.empty(); }

  // Advances by `dt` seconds with the emitter at `emitter` (world position).
  void Update(float dt, glm::vec3 emitter);

  const std::vector<Particle>& Particles() const { return particles_; }
  const ParticleSettings& Settings() const { return settings_; }
  // Size and colour of a particle at its age.
  float SizeOf(const Particle& p) const;
  glm::vec4 ColorOf(const Particle& p) const;

 private:
  float Random01();
  ParticleSettings settings_;
  std::vector<Particle> particles_;
  bool emitting_ = false;
  float pending_ = 0.0f;  // fractional particles owed by the emission rate
  uint32_t state_;
};

}  // namespace wh
