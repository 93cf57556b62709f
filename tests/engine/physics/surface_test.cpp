// Surfaces (friction, restitution), shape sweeps, and the floor that puts fallen bodies back on the terrain.
#include <cmath>

#include "engine/core/layers.h"
#include "physics_fixture.h"
#include "tests/support/log_capture.h"

namespace wh::testing {
namespace {

using SurfaceTest = PhysicsTest;

// A crate left to rest on a slope rising along +x.
TEST_F(SurfaceTest, FrictionDecidesWhetherABodyHoldsOnASlope) {
  struct Case {
    const char* name;
    float gradient, ground_friction, body_friction;
    bool holds;
  };
  for (Case c : {Case{"two defaults at 0.2", 0.2f, 0.5f, 0.5f, true},
                 Case{"two defaults at 0.4", 0.4f, 0.5f, 0.5f, false},
                 Case{"grippy ground at 0.7", 0.7f, 2.0f, 0.5f, true},
                 Case{"grippy ground, icy crate at 0.7", 0.7f, 2.0f, 0.1f, false}}) {
    SCOPED_TRACE(c.name);
    TerrainCollider& ground = Terrain([&](float x, float) { return c.gradient * x; });
    ground.friction = c.ground_friction;
    Object& crate = Make("Crate", {0, 0.6f, 0});
    AddBox(crate, glm::vec3(1.0f)).friction = c.body_friction;
    auto& body = AddBody(crate);
    body.freeze_rotation_x = body.freeze_rotation_y = body.freeze_rotation_z = true;
    Step(25);  // settles
    const glm::vec3 settled = crate.GetTransform().Position();
    Step(100);
    const float drift = glm::distance(crate.GetTransform().Position(), settled);
    if (c.holds) {
      EXPECT_LT(drift, 0.02f);
    } else {
      EXPECT_GT(drift, 0.2f);
    }
    engine.DestroyImmediate(crate);
    engine.DestroyImmediate(ground.GetObject());
  }
}

// The step gives Bullet a surface again only after an edit: edits of the crate's and of the ground's friction
// take effect at the next step. (A friction edit wakes nobody: each edit here comes with a push.)
TEST_F(SurfaceTest, FrictionEditsTakeEffectAtTheNextStep) {
  TerrainCollider& ground = Terrain([](float x, float) { return 0.2f * x; });
  Object& crate = Make("Crate", {0, 0.6f, 0});
  BoxCollider& box = AddBox(crate, glm::vec3(1.0f));
  auto& body = AddBody(crate);
  body.freeze_rotation_x = body.freeze_rotation_y = body.freeze_rotation_z = true;
  auto drift_after = [&](auto edit) {
    edit();
    body.velocity = glm::vec3(0.0f, -0.01f, 0.0f);
    Step(25);
    const glm::vec3 before = crate.GetTransform().Position();
    Step(60);
    return glm::distance(crate.GetTransform().Position(), before);
  };
  EXPECT_LT(drift_after([] {}), 0.02f) << "two defaults hold";
  EXPECT_GT(drift_after([&] { box.friction = 0.05f; }), 0.2f) << "an icy crate slides";
  EXPECT_LT(drift_after([&] { box.friction = 0.5f; }), 0.02f) << "the crate holds again";
  EXPECT_GT(drift_after([&] { ground.friction = 0.05f; }), 0.2f) << "on icy ground it slides";
}

TEST_F(SurfaceTest, RestitutionBouncesABallBackUp) {
  for (float restitution : {0.0f, 0.8f}) {
    SCOPED_TRACE(restitution);
    Object& floor = Make("Floor", {0, -0.5f, 0});
    AddBox(floor, {20, 1, 20}).restitution = restitution;
    Object& ball = Make("Ball", {0, 3, 0});
    AddSphere(ball, 0.5f).restitution = 1.0f;
    AddBody(ball);
    float lowest = 10, highest_after = 0;
    for (int i = 0; i < 100; ++i) {
      Step();
      const float y = ball.GetTransform().Position().y;
      if (y < lowest) lowest = y;
      if (lowest < 0.6f) highest_after = std::max(highest_after, y);
    }
    if (restitution == 0) {
      EXPECT_LT(highest_after, 0.7f) << "it stays down";
    } else {
      EXPECT_GT(highest_after, 1.5f) << "it comes back up most of the way";
    }
    engine.DestroyImmediate(ball);
    engine.DestroyImmediate(floor);
  }
}

TEST_F(SurfaceTest, ASweepStopsAtTheFirstStillSolidInTheWayAndLetsAMoverStepBack) {
  Object& wall = Make("Wall", {5, 0, 0});
  AddBox(wall, {1, 4, 4});
  Object& zone = Make("Zone", {2, 0, 0});
  AddBox(zone, {1, 4, 4}, true);  // triggers are not in the way
  Object& crate = Make("Crate", {3, 0, 0});
  AddBox(crate, {0.5f, 0.5f, 0.5f});
  AddBody(crate).use_gravity = false;  // bodies are pushed, not walked round: not in the way either
  Object& mover = Make("Mover", {0, 0, 0});
  auto& shape = AddSphere(mover, 0.5f);
  AddBody(mover, true);
  Step();

  auto hit = physics.Sweep(shape, {10, 0, 0});
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->object, &wall);
  EXPECT_NEAR(hit->distance, 4.0f, 0.02f) << "the sphere's edge meets the wall's face at x = 4.5";
  EXPECT_NEAR(hit->normal.x, -1.0f, 1e-3f);
  EXPECT_FALSE(physics.Sweep(shape, {3, 0, 0})) << "short of the wall";
  EXPECT_FALSE(physics.Sweep(shape, {10, 0, 0}, ~Layers::Bit(0))) << "the wall's layer is masked out";

  mover.GetTransform().SetPosition({4.3f, 0, 0});  // pressed into the wall
  EXPECT_TRUE(physics.Sweep(shape, {0.5f, 0, 0})) << "further in";
  EXPECT_FALSE(physics.Sweep(shape, {-0.5f, 0, 0})) << "back out";
}

// A wall stops a sweep only while it is a still solid: not while it is a trigger, carries a rigid body or is
// disabled, and again once it is a still solid once more, wherever it was moved to meanwhile.
TEST_F(SurfaceTest, ASweepSeesAWallOnlyWhileItIsAStillSolid) {
  Object& wall = Make("Wall", {5, 0, 0});
  BoxCollider& box = AddBox(wall, {1, 4, 4});
  Object& mover = Make("Mover", {0, 0, 0});
  auto& shape = AddSphere(mover, 0.5f);
  AddBody(mover, true);
  Step();
  auto stopped_at = [&]() -> std::optional<float> {
    std::optional<RaycastHit> hit = physics.Sweep(shape, {20, 0, 0});
    return hit ? std::optional<float>(hit->distance) : std::nullopt;
  };
  ASSERT_TRUE(stopped_at());
  EXPECT_NEAR(*stopped_at(), 4.0f, 0.02f);

  box.is_trigger = true;
  Step();
  EXPECT_FALSE(stopped_at()) << "a trigger";
  box.is_trigger = false;
  Step();
  EXPECT_TRUE(stopped_at()) << "solid again";

  Rigidbody& body = AddBody(wall, true);
  Step();
  EXPECT_FALSE(stopped_at()) << "on a rigid body";
  engine.DestroyImmediate(body);
  Step();
  EXPECT_TRUE(stopped_at()) << "standing alone again";

  box.SetEnabled(false);
  wall.GetTransform().SetPosition({9, 0, 0});
  EXPECT_FALSE(stopped_at()) << "disabled";
  box.SetEnabled(true);
  ASSERT_TRUE(stopped_at()) << "enabled where it was moved to";
  EXPECT_NEAR(*stopped_at(), 8.0f, 0.02f);
  wall.GetTransform().SetLocalScale({2, 1, 1});
  ASSERT_TRUE(stopped_at()) << "rescaled";
  EXPECT_NEAR(*stopped_at(), 7.5f, 0.02f);
}

TEST_F(SurfaceTest, ABodyBelowTheTerrainOrPastItsEdgeIsPutBackOnItWithALogLine) {
  test::LogCapture capture;
  const RingLogSink& log = capture.Lines();
  TerrainCollider& ground = Terrain([](float x, float) { return 0.1f * x; });
  Object& sunk = Make("Sunk", {5, -3, 5});
  AddSphere(sunk, 0.5f);
  AddBody(sunk);
  Object& faller = Make("Faller", {30, -8, 0});  // past the +x edge (20) and under its height there (2)
  AddSphere(faller, 0.5f);
  AddBody(faller);
  Object& perched = Make("Perched", {30, 5.5f, 0});  // beside the terrain, resting on a ledge above it
  AddSphere(perched, 0.5f);
  AddBody(perched);
  Object& ledge = Make("Ledge", {30, 4.5f, 0});
  AddBox(ledge, {3, 1, 3});
  Step();

  glm::vec3 p = sunk.GetTransform().Position();
  EXPECT_NEAR(p.x, 5, 1e-3f);
  EXPECT_NEAR(p.y, HeightAt(ground.height_field, 5, 5), 0.05f);
  p = faller.GetTransform().Position();
  EXPECT_NEAR(p.x, 19, 1e-3f) << "brought back inside the edge";
  EXPECT_NEAR(p.y, HeightAt(ground.height_field, 19, 0), 0.05f);
  EXPECT_EQ(log.Count("put back on it"), 2u);
  EXPECT_TRUE(log.Contains("Sunk fell below the terrain"));
  EXPECT_TRUE(log.Contains("Faller fell off the edge of the terrain"));
  Step(20);
  EXPECT_GT(perched.GetTransform().Position().y, 5.0f);
  EXPECT_EQ(log.Count("put back on it"), 2u) << "each was put back once and then stayed";
}

}  // namespace
}  // namespace wh::testing
