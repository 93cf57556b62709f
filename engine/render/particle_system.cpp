/*
 * Simulates particles on the CPU in world space. Update first ages, moves and removes what is out,
 * then turns the emission rate into whole births, carrying the fraction in pending_. SizeOf and
 * ColorOf derive a particle's look from its age alone, so only motion and age are stored.
 */
#include "engine/render/particle_system.h"

#include <algorithm>

#include "engine/core/type_registry.h"

namespace wh {

void ParticleSettings::Describe(StructFields<ParticleSettings>& f) {
  f.Field("rate", &ParticleSettings::rate)
      .Field("lifetime", &ParticleSettings::lifetime)
      .Field("box", &ParticleSettings::box)
      .Field("velocity", &ParticleSettings::velocity)
      .Field("velocity_spread", &ParticleSettings::velocity_spread)
      .Field("start_size", &ParticleSettings::start_size)
      .Field("end_size", &ParticleSettings::end_size)
      .Field("color", &ParticleSettings::color)
      .Field("fade_seconds", &ParticleSettings::fade_seconds)
      .Field("max_particles", &ParticleSettings::max_particles)
      .Field("sorting_order", &ParticleSettings::sorting_order)
      .Field("seed", &ParticleSettings::seed);
}

// A xorshift generator seeded with 0 yields 0 forever, so seed 0 becomes 1.
ParticleSystem::ParticleSystem(ParticleSettings settings)
    : settings_(settings), state_(settings.seed == 0 ? 1u : settings.seed) {
  // A negative limit would turn into a huge size_t, hence the floor at 0.
  particles_.reserve(static_cast<size_t>(std::max(settings_.max_particles, 0)));
}

void ParticleSystem::Play() { emitting_ = true; }

void ParticleSystem::Stop() {
  emitting_ = false;
  // Dropping the fraction lets the next Play start counting from zero.
  pending_ = 0.0f;
}

// A private xorshift generator keeps particles reproducible without touching the game's random numbers.
float ParticleSystem::Random01() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  // The top 24 bits fit a float exactly, so the result lies in [0, 1) and never rounds up to 1.
  return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::Update(float dt, glm::vec3 emitter) {
  for (Particle& p : particles_) {
    p.age += dt;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (!emitting_) return;
  pending_ += settings_.rate * dt;
  // At rate 4 and dt 0.1 each update adds 0.4; the third reaches 1.2, so one particle is born and
  // 0.2 carries over.
  while (pending_ >= 1.0f) {
    pending_ -= 1.0f;
    // A full system still pays off the debt, so there is no burst once room appears.
    if (static_cast<int>(particles_.size()) >= settings_.max_particles) continue;
    Particle p;
    glm::vec3 r(Random01() - 0.5f, Random01() - 0.5f, Random01() - 0.5f);
    p.position = emitter + r * settings_.box;
    glm::vec3 jitter(Random01() - 0.5f, Random01() - 0.5f, Random01() - 0.5f);
    p.velocity = settings_.velocity + jitter * 2.0f * settings_.velocity_spread;
    // Lifetimes vary by 20 percent either way: 6 seconds becomes 4.8 to 7.2.
    p.lifetime = settings_.lifetime * (0.8f + 0.4f * Random01());
    particles_.push_back(p);
  }
}

float ParticleSystem::SizeOf(const Particle& p) const {
  return settings_.start_size +
         (settings_.end_size - settings_.start_size) * std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
}

glm::vec4 ParticleSystem::ColorOf(const Particle& p) const {
  float fade = std::max(settings_.fade_seconds, 1e-3f);
  // The nearer of birth and death decides: with a 1.5 second fade, age 0.75 gives half the alpha.
  float alpha = std::clamp(std::min(p.age, p.lifetime - p.age) / fade, 0.0f, 1.0f);
  return {glm::vec3(settings_.color), settings_.color.a * alpha};
}

}  // namespace wh
