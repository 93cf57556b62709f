#include <cmath>

#include "engine/core/type_registry.h"
#include "physics_fixture.h"

namespace wh::testing {
namespace {

using RigidbodyTest = PhysicsTest;

// Walks its object along +x by writing the transform every physics step, as creatures do.
class Walker : public Component {
 public:
  float step = 0.02f;
  void OnPhysicsStep() override { GetTransform().Translate({step, 0, 0}, Space::World); }
};

float Slope(float x, float z) { return 0.1f * x + 0.05f * z; }

TEST_F(RigidbodyTest, ABodyWalkedByGameCodeStillFallsAndLandsOnTheTerrain) {
  Registry::Register<Walker>("Walker");
  TerrainCollider& ground = Terrain(Slope);
  Object& animal = Make("Animal", {2, 8, 3});
  auto& capsule = animal.AddComponent<CapsuleCollider>();
  capsule.radius = 0.4f;
  capsule.height = 1.6f;
  capsule.center = {0, 0.8f, 0};  // pivot at the feet
  auto& body = AddBody(animal);
  body.freeze_rotation_x = body.freeze_rotation_z = true;
  animal.AddComponent<Walker>();

  // Half a second: the walker has moved it 24 times (it starts with the second frame), and it fell freely
  // from rest, 0.5 g t^2 (Bullet's stepping gives a little more).
  Step(25);
  glm::vec3 p = animal.GetTransform().Position();
  EXPECT_NEAR(p.x, 2 + 24 * 0.02f, 1e-3f);
  EXPECT_NEAR(8 - p.y, 0.5f * 9.81f * 0.25f, 0.1f);
  EXPECT_LT(body.velocity.y, -4.0f);

  Step(200);
  p = animal.GetTransform().Position();
  EXPECT_NEAR(p.x, 2 + 224 * 0.02f, 1e-2f);
  EXPECT_NEAR(p.y, HeightAt(ground.height_field, p.x, p.z), 0.06f);
  EXPECT_NEAR(body.velocity.y, 0.0f, 0.1f);
}

TEST_F(RigidbodyTest, KinematicAndWeightlessBodiesStayWhereTheyArePut) {
  struct Case {
    const char* name;
    bool kinematic, gravity;
    float expected_drop;
  };
  for (Case c : {Case{"dynamic", false, true, 0.5f * 9.81f}, Case{"kinematic", true, true, 0.0f},
                 Case{"no gravity", false, false, 0.0f}}) {
    SCOPED_TRACE(c.name);
    Object& o = Make(c.name, {0, 10, 0});
    AddBox(o, glm::vec3(1.0f));
    auto& body = AddBody(o, c.kinematic);
    body.use_gravity = c.gravity;
    Step(50);
    EXPECT_NEAR(10 - o.GetTransform().Position().y, c.expected_drop, 0.15f);
    engine.DestroyImmediate(o);
  }
}

TEST_F(RigidbodyTest, SwitchingKinematicAtRunTimeStopsAndRestartsTheFall) {
  Object& o = Make("Crate", {0, 10, 0});
  AddBox(o, glm::vec3(1.0f));
  auto& body = AddBody(o);
  Step(10);
  body.is_kinematic = true;
  Step();
  float held = o.GetTransform().Position().y;
  Step(20);
  EXPECT_FLOAT_EQ(o.GetTransform().Position().y, held);
  body.is_kinematic = false;
  Step(20);
  EXPECT_LT(o.GetTransform().Position().y, held - 0.5f);
}

TEST_F(RigidbodyTest, ImpulsesForcesAndVelocityWrites) {
  Object& o = Make("Puck", {0, 0, 0});
  AddSphere(o, 0.5f);
  auto& body = AddBody(o);
  body.mass = 2;
  body.use_gravity = false;
  Step();

  body.AddImpulse({0, 0, 2});  // 2 N*s on 2 kg: 1 m/s
  Step();
  EXPECT_NEAR(body.velocity.z, 1.0f, 1e-4f);
  body.AddForce({0, 0, 10});  // 5 m/s^2 for one step: +0.1 m/s
  Step();
  EXPECT_NEAR(body.velocity.z, 1.1f, 1e-4f);
  Step();
  EXPECT_NEAR(body.velocity.z, 1.1f, 1e-4f);  // a force lasts one step

  body.velocity = {3, 0, 0};
  float x = o.GetTransform().Position().x;
  Step(10);
  EXPECT_NEAR(o.GetTransform().Position().x - x, 10 * 3 * 0.02f, 1e-3f);
  EXPECT_NEAR(body.velocity.x, 3.0f, 1e-4f);
}

TEST_F(RigidbodyTest, FrozenRotationAxesDoNotTurn) {
  Object& free_spin = Make("Free", {0, 0, 0});
  Object& frozen = Make("Frozen", {5, 0, 0});
  for (Object* o : {&free_spin, &frozen}) {
    AddBox(*o, glm::vec3(1.0f));
    auto& body = AddBody(*o);
    body.use_gravity = false;
    body.freeze_rotation_y = o == &frozen;
    body.angular_velocity = {0, 2, 0};
  }
  Step(10);
  EXPECT_NEAR(free_spin.GetTransform().EulerAngles().y, glm::degrees(2 * 0.2f), 0.5f);
  EXPECT_NEAR(frozen.GetTransform().EulerAngles().y, 0.0f, 1e-3f);
}

TEST_F(RigidbodyTest, MovePositionSweepsAKinematicBodyAndWritesItsTransform) {
  Object& paddle = Make("Paddle", {0, 0, 0});
  AddBox(paddle, glm::vec3(1.0f));
  auto& body = AddBody(paddle, true);
  Step();
  body.MovePosition({0.5f, 0, 0});
  Step();
  EXPECT_NEAR(paddle.GetTransform().Position().x, 0.5f, 1e-5f);
  EXPECT_NEAR(body.velocity.x, 0.5f / 0.02f, 0.1f);  // the speed of the sweep, felt by what it hits
}

// 300 m/s is 6 m a step: stepping alone jumps clean over a thin wall; a continuous mode sweeps the ball.
TEST_F(RigidbodyTest, ContinuousCollisionDetectionStopsAFastBodyAtAThinWall) {
  for (CollisionDetection mode :
       {CollisionDetection::Discrete, CollisionDetection::Continuous, CollisionDetection::ContinuousDynamic,
        CollisionDetection::ContinuousSpeculative}) {
    SCOPED_TRACE(static_cast<int>(mode));
    Object& wall = Make("Wall", {0, 0, 5});
    AddBox(wall, {4, 4, 0.05f});
    Object& ball = Make("Ball", {0, 0, 0});
    AddSphere(ball, 0.1f);
    auto& body = AddBody(ball);
    body.use_gravity = false;
    body.collision_detection = mode;
    body.velocity = {0, 0, 300};
    Step(3);
    if (mode == CollisionDetection::Discrete) {
      EXPECT_GT(ball.GetTransform().Position().z, 10.0f);
    } else {
      EXPECT_LT(ball.GetTransform().Position().z, 5.0f);
    }
    engine.DestroyImmediate(wall);
    engine.DestroyImmediate(ball);
  }
}

TEST_F(RigidbodyTest, ScalingTheObjectScalesItsColliders) {
  TerrainCollider& ground = Terrain([](float, float) { return 0.0f; });
  Object& o = Make("Grower", {0, 3, 0});
  AddBox(o, glm::vec3(1.0f));
  AddBody(o);
  Step(100);
  EXPECT_NEAR(o.GetTransform().Position().y, 0.5f, 0.05f);
  o.GetTransform().SetLocalScale(glm::vec3(2.0f));
  o.GetTransform().SetPosition({0, 3, 0});
  Step(100);
  EXPECT_NEAR(o.GetTransform().Position().y, 1.0f, 0.05f);
  (void)ground;
}

// A pooled creature: put away mid-fall and placed again, it starts at rest where it is put, and a collider
// changed while it was away shapes it.
TEST_F(RigidbodyTest, ABodyDeactivatedAndPlacedAgainStartsAtRestWithItsCurrentShape) {
  TerrainCollider& ground = Terrain([](float, float) { return 0.0f; });
  Object& o = Make("Pooled", {0, 20, 0});
  auto& box = AddBox(o, glm::vec3(1.0f));
  auto& body = AddBody(o);
  Step(30);
  ASSERT_LT(body.velocity.y, -4.0f);
  o.SetActive(false);
  box.size = glm::vec3(2.0f);
  body.velocity = glm::vec3(0.0f);  // the pool's reset; the field is kept otherwise
  o.GetTransform().SetPosition({5, 3, 0});
  o.SetActive(true);
  Step(1);
  EXPECT_NEAR(body.velocity.y, -9.81f * 0.02f, 0.05f);  // one step of fall from rest
  EXPECT_NEAR(o.GetTransform().Position().x, 5.0f, 1e-4f);
  Step(150);
  EXPECT_NEAR(o.GetTransform().Position().y, 1.0f, 0.05f);  // resting on the larger box
  // Put away and placed again unchanged: the same shape, at rest on the ground again.
  o.SetActive(false);
  o.GetTransform().SetPosition({-5, 2, 0});
  o.SetActive(true);
  Step(150);
  EXPECT_NEAR(o.GetTransform().Position().y, 1.0f, 0.05f);
  EXPECT_NEAR(o.GetTransform().Position().x, -5.0f, 0.05f);
  (void)ground;
}

TEST_F(RigidbodyTest, CollisionEnterCarriesTheImpulseToBothSides) {
  TerrainCollider& ground = Terrain([](float, float) { return 0.0f; });
  ground.GetObject().AddComponent<ContactJournal>();
  Object& crate = Make("Crate", {0, 5, 0});
  AddBox(crate, glm::vec3(1.0f));
  auto& body = AddBody(crate);
  body.mass = 2;
  auto& journal = crate.AddComponent<ContactJournal>();
  Step(150);
  EXPECT_THAT(Lines(), ::testing::ElementsAre("Ground: collide Crate", "Crate: collide Ground"));
  // Falling 4.5 m onto the ground: 2 kg at about 9.4 m/s, stopped dead (plus one step of its weight).
  float speed = std::sqrt(2 * 9.81f * 4.5f);
  EXPECT_NEAR(journal.last.impulse.y, body.mass * (speed + 9.81f * 0.02f), 0.05f * body.mass * speed);
  EXPECT_NEAR(journal.last.impulse.x, 0.0f, 0.05f);
  EXPECT_NEAR(journal.last.normal.y, 1.0f, 1e-3f);
  EXPECT_EQ(journal.last.collider, &ground);
  EXPECT_EQ(journal.last.rigidbody, nullptr);
  EXPECT_NEAR(journal.last.point.y, 0.0f, 0.05f);
  const Collision& seen_by_ground = ground.GetObject().GetComponent<ContactJournal>()->last;
  EXPECT_EQ(seen_by_ground.impulse, -journal.last.impulse);
  EXPECT_EQ(seen_by_ground.rigidbody, &body);
}

TEST_F(RigidbodyTest, KinematicBodiesDoNotCollideWithStillOnes) {
  TerrainCollider& ground = Terrain([](float, float) { return 0.0f; });
  ground.GetObject().AddComponent<ContactJournal>();
  Object& post = Make("Post", {0, 0, 0});
  AddBox(post, glm::vec3(1.0f));
  AddBody(post, true);
  Step(5);
  EXPECT_THAT(Lines(), ::testing::IsEmpty());
}

}  // namespace
}  // namespace wh::testing
