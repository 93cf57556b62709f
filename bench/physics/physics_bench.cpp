// The physics world's step against a plain Bullet program stepping the same bodies: 1,000 capsules resting on
// a height field, each moved every step by writing its transform, as creatures are. Also the cost of trigger
// bookkeeping with those bodies inside 50 triggers.
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/height_field.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/register_physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/terrain_collider.h"

namespace wh {
namespace {

constexpr int kColumns = 40, kRows = 25;  // 1,000 bodies on a 4 m grid
constexpr float kSpacing = 4;
constexpr float kRadius = 0.4f, kHeight = 1.8f, kMass = 40;
constexpr float kStepForward = 0.02f;  // 1 m/s
constexpr float kStepTurn = 1.2f;      // degrees: each walks a circle of about 1 m radius
constexpr float kDt = 0.02f;

HeightField MakeGround() {
  HeightField f;
  f.columns = f.rows = 81;
  f.size = {200, 200};
  f.origin = {-100, 0, -100};
  for (int r = 0; r < f.rows; ++r) {
    for (int c = 0; c < f.columns; ++c) {
      float x = -100 + 2.5f * c, z = -100 + 2.5f * r;
      f.heights.push_back(2 * std::sin(x * 0.05f) * std::cos(z * 0.05f));
    }
  }
  return f;
}

// Each walker circles clockwise (seen from above) about a point 0.95 m to its right: the circles are centred
// on the grid, so no walker ever leaves its trigger.
glm::vec3 StartPosition(const HeightField& ground, int column, int row) {
  float x = -78.95f + kSpacing * column, z = -48 + kSpacing * row;
  return {x, HeightAt(ground, x, z), z};
}

// Turns and walks its object by writing the transform every physics step.
class Walker : public Component {
 public:
  void OnPhysicsStep() override {
    Transform& t = GetTransform();
    t.Rotate({0, 1, 0}, kStepTurn);
    t.Translate({0, 0, kStepForward});
  }
};

// The engine side: a scene of walkers on a terrain, optionally inside 50 trigger boxes of 20 walkers each.
struct Herd {
  explicit Herd(bool triggers) {
    RegisterPhysicsTypes();
    Registry::Register<Walker>("Walker");
    engine.AddSystem(physics);
    Object& ground = engine.CreateObject("Ground");
    ground.SetLayer(12);
    ground.AddComponent<TerrainCollider>().height_field = MakeGround();
    const HeightField& field = ground.GetComponent<TerrainCollider>()->height_field;
    for (int row = 0; row < kRows; ++row) {
      for (int column = 0; column < kColumns; ++column) {
        Object& o = engine.CreateObject("Walker");
        o.GetTransform().SetPosition(StartPosition(field, column, row));
        auto& capsule = o.AddComponent<CapsuleCollider>();
        capsule.radius = kRadius;
        capsule.height = kHeight;
        capsule.center = {0, kHeight / 2, 0};
        auto& body = o.AddComponent<Rigidbody>();
        body.mass = kMass;
        body.freeze_rotation_x = body.freeze_rotation_z = true;
        o.AddComponent<Walker>();
      }
    }
    if (triggers) {
      // 10 x 5 zones, each over 4 x 5 walkers' cells.
      for (int zx = 0; zx < 10; ++zx) {
        for (int zz = 0; zz < 5; ++zz) {
          Object& zone = engine.CreateObject("Zone");
          zone.GetTransform().SetPosition({-80 + 16 * zx + 8, 0, -50 + 20 * zz + 10});
          auto& box = zone.AddComponent<BoxCollider>();
          box.size = {16, 20, 20};
          box.is_trigger = true;
        }
      }
    }
    for (int i = 0; i < 50; ++i) Step();  // settle on the ground
  }
  void Step() { engine.RunFrame(kDt); }

  Engine engine;
  PhysicsWorld physics;
};

// The same bodies in a plain Bullet program, moved the same way.
struct PlainBulletHerd {
  PlainBulletHerd()
      : ground_field(MakeGround()),
        dispatcher(&configuration),
        world(&dispatcher, &broadphase, &solver, &configuration),
        capsule(kRadius, kHeight - 2 * kRadius) {
    world.setGravity(btVector3(0, -9.81f, 0));
    const HeightField& f = ground_field;
    float lo = *std::min_element(f.heights.begin(), f.heights.end());
    float hi = *std::max_element(f.heights.begin(), f.heights.end());
    terrain =
        std::make_unique<btHeightfieldTerrainShape>(f.columns, f.rows, f.heights.data(), lo, hi, 1, true);
    terrain->setLocalScaling(btVector3(2.5f, 1, 2.5f));
    ground.setCollisionShape(terrain.get());
    ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, (lo + hi) / 2, 0)));
    world.addCollisionObject(&ground);
    btVector3 inertia;
    capsule.calculateLocalInertia(kMass, inertia);
    for (int row = 0; row < kRows; ++row) {
      for (int column = 0; column < kColumns; ++column) {
        glm::vec3 p = StartPosition(ground_field, column, row);
        auto body = std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(kMass, nullptr, &capsule, inertia));
        body->setWorldTransform(
            btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y + kHeight / 2, p.z)));
        body->setAngularFactor(btVector3(0, 1, 0));
        world.addRigidBody(body.get());
        bodies.push_back(std::move(body));
      }
    }
    for (int i = 0; i < 50; ++i) Step();
  }
  ~PlainBulletHerd() {
    for (auto& body : bodies) world.removeRigidBody(body.get());
    world.removeCollisionObject(&ground);
  }
  void Step() {
    btQuaternion turn(btVector3(0, 1, 0), kStepTurn * SIMD_RADS_PER_DEG);
    for (auto& body : bodies) {
      btTransform t = body->getWorldTransform();
      t.setRotation(t.getRotation() * turn);
      t.setOrigin(t.getOrigin() + t.getBasis() * btVector3(0, 0, kStepForward));
      body->setWorldTransform(t);
      body->setInterpolationWorldTransform(t);
      body->activate();
    }
    world.stepSimulation(kDt, 0);
  }

  HeightField ground_field;
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world;
  std::unique_ptr<btHeightfieldTerrainShape> terrain;
  btCollisionObject ground;
  btCapsuleShape capsule;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
};

template <typename F>
double MillisecondsOf(F&& f) {
  auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Our step is a whole engine frame of one physics step: the walkers' calls, the push of their writes,
// Bullet's step, the write-back and the contact bookkeeping. The two alternate so both meet the same machine
// state.
void BM_StepVsPlainBullet(benchmark::State& state) {
  Herd ours(false);
  PlainBulletHerd plain;
  double our_ms = 0, plain_ms = 0;
  for (auto _ : state) {
    our_ms += MillisecondsOf([&] { ours.Step(); });
    plain_ms += MillisecondsOf([&] { plain.Step(); });
  }
  double n = static_cast<double>(state.iterations());
  state.counters["our_step_ms"] = our_ms / n;
  state.counters["bullet_step_ms"] = plain_ms / n;
  state.counters["ratio_vs_bullet"] = our_ms / plain_ms;
  state.counters["bodies"] = static_cast<double>(kColumns * kRows);
}
BENCHMARK(BM_StepVsPlainBullet)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The extra cost of a step with every walker inside one of 50 triggers (Bullet's overlap tests of the trigger
// pairs included), per touching pair.
void BM_TriggerPairs(benchmark::State& state) {
  Herd without(false);
  Herd with(true);
  double without_ms = 0, with_ms = 0;
  for (auto _ : state) {
    without_ms += MillisecondsOf([&] { without.Step(); });
    with_ms += MillisecondsOf([&] { with.Step(); });
  }
  double n = static_cast<double>(state.iterations());
  // Walker-ground pairs are in both; the trigger pairs are the difference.
  double pairs = static_cast<double>(with.physics.TouchingPairs() - without.physics.TouchingPairs());
  state.counters["without_triggers_ms"] = without_ms / n;
  state.counters["with_triggers_ms"] = with_ms / n;
  state.counters["trigger_pairs"] = pairs;
  state.counters["us_per_trigger_pair"] = (with_ms - without_ms) / n * 1000.0 / pairs;
}
BENCHMARK(BM_TriggerPairs)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// A ray straight down onto the terrain among the walkers, as the spawner casts them; each cast first takes
// in what moved since the last one (here: nothing).
void BM_RaycastDown(benchmark::State& state) {
  Herd herd(false);
  float x = -60;
  for (auto _ : state) {
    benchmark::DoNotOptimize(herd.physics.Raycast({x, 200, 0}, {0, -1, 0}, 2000));
    x = x > 60 ? -60 : x + 0.37f;
  }
}
BENCHMARK(BM_RaycastDown)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace wh

BENCHMARK_MAIN();
