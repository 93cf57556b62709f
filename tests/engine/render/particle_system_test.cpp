/*
 * Drives ParticleSystem by hand through Play, Update and Stop, without a scene or a renderer.
 * Particles are emitted only while it plays, but it counts as stopped only once the last live one
 * is gone, so the tests look at both states separately. Settings() supplies the shared numbers
 * from which the expected counts and times below are worked out.
 */
#include "engine/render/particle_system.h"

#include <gtest/gtest.h>

namespace wh {
namespace {

ParticleSettings Settings() {
  ParticleSettings s;
  s.rate = 10.0f;
  s.lifetime = 2.0f;
  s.fade_seconds = 0.5f;
  s.box = {4, 2, 4};
  s.max_particles = 1000;
  return s;
}

TEST(ParticleSystem, EmitsAtItsRateInsideItsBoxOnlyWhilePlaying) {
  ParticleSystem clouds(Settings());
  clouds.Update(1.0f, {0, 0, 0});
  EXPECT_TRUE(clouds.Particles().empty());
  EXPECT_FALSE(clouds.IsPlaying());
  EXPECT_TRUE(clouds.IsStopped());
  clouds.Play();
  glm::vec3 emitter(100, 70, 0);
  for (int i = 0; i < 10; ++i) clouds.Update(0.1f, emitter);
  // Ten steps of 0.1 s at 10 per second make ten particles, and none reaches its lifetime of 2 s.
  // The tolerance covers rounding in the summed steps.
  EXPECT_NEAR(static_cast<float>(clouds.Particles().size()), 10.0f, 1.0f);
  for (const Particle& p : clouds.Particles()) {
    glm::vec3 d = glm::abs(p.position - emitter);
    EXPECT_LE(d.x, 2.0f + 1.5f);  // box half size plus at most a second of drift
    EXPECT_LE(d.y, 1.0f + 0.5f);
  }
}

TEST(ParticleSystem, StopLetsLiveParticlesFadeOutBeforeItCountsAsStopped) {
  ParticleSystem clouds(Settings());
  clouds.Play();
  for (int i = 0; i < 10; ++i) clouds.Update(0.1f, {});
  clouds.Stop();
  EXPECT_FALSE(clouds.IsPlaying());
  EXPECT_FALSE(clouds.IsStopped());  // particles still out
  size_t before = clouds.Particles().size();
  clouds.Update(0.1f, {});
  EXPECT_LE(clouds.Particles().size(), before);  // no new ones
  // Another 3 s outlasts the 2 s lifetime of even the youngest particle.
  for (int i = 0; i < 30; ++i) clouds.Update(0.1f, {});
  EXPECT_TRUE(clouds.Particles().empty());
  EXPECT_TRUE(clouds.IsStopped());
}

TEST(ParticleSystem, FadesInAndOutAndGrows) {
  ParticleSystem system(Settings());
  Particle p;
  p.lifetime = 2.0f;
  // With a life of 2 s and fades of 0.5 s, age 0.25 is halfway in and 1.75 halfway out.
  struct Case {
    float age, alpha;
  } cases[] = {{0.0f, 0.0f}, {0.25f, 0.5f}, {1.0f, 1.0f}, {1.75f, 0.5f}, {2.0f, 0.0f}};
  for (const Case& c : cases) {
    p.age = c.age;
    EXPECT_NEAR(system.ColorOf(p).a, Settings().color.a * c.alpha, 1e-5f) << c.age;
  }
  p.age = 0.0f;
  float young = system.SizeOf(p);
  p.age = 2.0f;
  EXPECT_FLOAT_EQ(young, Settings().start_size);
  EXPECT_FLOAT_EQ(system.SizeOf(p), Settings().end_size);
}

TEST(ParticleSystem, NeverExceedsItsParticleLimit) {
  ParticleSettings s = Settings();
  s.max_particles = 5;
  s.rate = 1000.0f;
  ParticleSystem system(s);
  system.Play();
  system.Update(1.0f, {});
  // The rate asks for 1000 particles in this step, so the count is set by the limit alone.
  EXPECT_EQ(system.Particles().size(), 5u);
}

}  // namespace
}  // namespace wh
