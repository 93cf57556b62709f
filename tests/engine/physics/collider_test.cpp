#include <memory>

#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "physics_fixture.h"

namespace wh::testing {
namespace {

using ColliderTest = PhysicsTest;

void ExpectBounds(const Aabb& bounds, const glm::vec3& min, const glm::vec3& max) {
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(bounds.min[i], min[i], 1e-4f) << "min axis " << i;
    EXPECT_NEAR(bounds.max[i], max[i], 1e-4f) << "max axis " << i;
  }
}

TEST_F(ColliderTest, BoundsFollowTheTransformAndTheShape) {
  Object& turned = Make("Turned", {1, 2, 3});
  turned.GetTransform().SetEulerAngles({0, 90, 0});
  turned.GetTransform().SetLocalScale({1, 2, 1});
  auto& box = AddBox(turned, {2, 1, 4});
  box.center = {0, 0.5f, 0};
  // Half size (1, 0.5, 2) scaled to (1, 1, 2), turned a quarter about y: (2, 1, 1); the centre rises by 1.
  ExpectBounds(box.Bounds(), {-1, 2, 2}, {3, 4, 4});

  Object& stretched = Make("Stretched", {0, 0, 0});
  stretched.GetTransform().SetLocalScale({1, 3, 1});
  auto& sphere = AddSphere(stretched, 0.5f);
  sphere.center = {0, 1, 0};
  ExpectBounds(sphere.Bounds(), {-1.5f, 1.5f, -1.5f}, {1.5f, 4.5f, 1.5f});

  Object& lying = Make("Lying", {0, 0, 0});
  auto& capsule = lying.AddComponent<CapsuleCollider>();
  capsule.radius = 0.5f;
  capsule.height = 3;
  capsule.direction = CapsuleAxis::X;
  ExpectBounds(capsule.Bounds(), {-1.5f, -0.5f, -0.5f}, {1.5f, 0.5f, 0.5f});
  capsule.height = 0.2f;  // never shorter than its diameter
  ExpectBounds(capsule.Bounds(), {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f});

  TerrainCollider& ground =
      Terrain([](float x, float z) { return x + z > 30 ? 7.0f : (x < -15 ? -2.0f : 0.0f); });
  ground.GetTransform().SetPosition({0, 1, 0});
  ExpectBounds(ground.Bounds(), {-20, -1, -20}, {20, 8, 20});
}

TEST_F(ColliderTest, AColliderWithoutAPhysicsWorldSaysSoOnce) {
  auto sink = std::make_shared<RingLogSink>();
  Log::AddSink(sink);
  Engine bare;
  Object& o = bare.CreateObject("Loose");
  auto& box = o.AddComponent<BoxCollider>();
  box.SetEnabled(false);
  box.SetEnabled(true);
  Log::RemoveSink(sink);
  EXPECT_EQ(sink->Count("BoxCollider on Loose: the engine has no PhysicsWorld"), 1u);
}

TEST_F(ColliderTest, ASceneFileDescribesTerrainBodiesAndTriggers) {
  auto sink = std::make_shared<RingLogSink>();
  Log::AddSink(sink);
  Engine loaded(EngineConfig{std::string(WH_SOURCE_DIR) + "/tests/engine/physics/data"});
  PhysicsWorld world;
  loaded.AddSystem(world);
  loaded.LoadSceneNow("physics_corner");
  for (int i = 0; i < 150; ++i) loaded.RunFrame(0.02f);
  Log::RemoveSink(sink);

  EXPECT_EQ(sink->Count("Gate trigger enter Crate"), 1u);
  EXPECT_EQ(sink->Count("Crate trigger enter Gate"), 1u);
  EXPECT_EQ(sink->Count("Gate trigger exit Crate"), 1u);
  EXPECT_EQ(sink->Count("Crate collision enter Ground impulse"), 1u);
  // It came to rest in the dip in the middle of the terrain.
  Object* crate = loaded.FindByName("Crate");
  ASSERT_NE(crate, nullptr);
  EXPECT_NEAR(crate->GetTransform().Position().y, 0.5f, 0.05f);
  std::optional<RaycastHit> hit = world.Raycast({10, 20, 10}, {0, -1, 0}, 100, Layers::Bit(Layers::kGround));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->Name(), "Ground");
}

}  // namespace
}  // namespace wh::testing
