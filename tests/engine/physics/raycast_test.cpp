/*
 * Checks what rays and sweeps report: the nearest collider on the mask, its distance, point and
 * normal, and the object it belongs to. Tests on the stacked fixture share one column of ground,
 * crate and trigger under a ray from y = 10; the others build their own objects. Many queries run
 * without a step before them, because they must see colliders as game code last left them.
 */
#include "engine/core/layers.h"
#include "physics_fixture.h"

namespace wh::testing {
namespace {

using RaycastTest = PhysicsTest;

// Terrain (layer 12) at height 0, a crate (layer 5) on it, and a trigger (layer 7) above the crate.
class StackedRaycastTest : public PhysicsTest {
 protected:
  // The crate spans y 0 to 2 and the trigger 3 to 5. From y = 10 straight down, their tops are 8
  // and 5 away and the ground 10.
  StackedRaycastTest() {
    ground = &Terrain([](float, float) { return 0.0f; });
    crate = &Make("Crate", {0, 1, 0});
    crate->SetLayer(5);
    AddBox(*crate, glm::vec3(2.0f));
    zone = &Make("Zone", {0, 4, 0});
    zone->SetLayer(7);
    AddBox(*zone, glm::vec3(2.0f), true);
  }
  TerrainCollider* ground;
  Object* crate;
  Object* zone;
};

TEST_F(StackedRaycastTest, TheNearestColliderOnTheMaskIsHitTriggersIncluded) {
  struct Case {
    const char* name;
    uint32_t mask;
    const char* expected;  // nullptr: no hit
    float distance;
  };
  // Taking a layer out of the mask lets the ray pass through to whatever lies behind it: without
  // layer 7 the trigger at 5 gives way to the crate at 8.
  const Case cases[] = {
      {"every layer", kAllLayers, "Zone", 5},
      {"all but the trigger's", ~Layers::Bit(7), "Crate", 8},
      {"ground only", Layers::Bit(Layers::kGround), "Ground", 10},
      {"crate and ground", Layers::Bit(5) | Layers::Bit(12), "Crate", 8},
      {"a layer nobody is on", Layers::Bit(3), nullptr, 0},
      {"no layer", 0, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<RaycastHit> hit = physics.Raycast({0, 10, 0}, {0, -1, 0}, 100, c.mask);
    if (!c.expected) {
      EXPECT_FALSE(hit);
      continue;
    }
    // The assertion ends the test on a miss, before the empty optional is read.
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->Name(), c.expected);
    EXPECT_EQ(&hit->collider->GetObject(), hit->object);
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit->point.y, 10 - c.distance, 1e-3f);
    EXPECT_NEAR(hit->normal.y, 1.0f, 1e-4f);
  }
}

TEST_F(StackedRaycastTest, ARayStopsAtItsLength) {
  // The trigger's top is 5 away, so 4.9 falls just short and 5.1 just reaches it.
  EXPECT_FALSE(physics.Raycast({0, 10, 0}, {0, -1, 0}, 4.9f));
  EXPECT_TRUE(physics.Raycast({0, 10, 0}, {0, -1, 0}, 5.1f));
  // A zero direction points nowhere and counts as a miss, even with the column below.
  EXPECT_FALSE(physics.Raycast({0, 10, 0}, {0, 0, 0}, 100));
  // The direction need not be a unit vector.
  std::optional<RaycastHit> hit = physics.Raycast({0, 10, 0}, {0, -7, 0}, 100);
  // The distance is in world units, not in multiples of the direction: 5, not 5/7.
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 5, 1e-3f);
}

// The ray runs down a terrain edge (x = 0 and z = 0 are sample lines), meeting several of its triangles.
TEST_F(StackedRaycastTest, RaycastAllListsEachColliderOnceNearestFirst) {
  std::vector<RaycastHit> hits = physics.RaycastAll({0, 10, 0}, {0, -1, 0}, 100);
  std::vector<std::string> names;
  for (const RaycastHit& h : hits) names.push_back(h.object->Name());
  EXPECT_THAT(names, ::testing::ElementsAre("Zone", "Crate", "Ground"));
  EXPECT_THAT(physics.RaycastAll({0, 10, 0}, {0, -1, 0}, 100, Layers::Bit(5)), ::testing::SizeIs(1));
}

TEST_F(StackedRaycastTest, RaysSeeWhatGameCodeMovedSinceTheLastStep) {
  // The step gives the physics world the crate at its old place, so the next ray fails if it
  // relies on that.
  Step();
  crate->GetTransform().SetPosition({30, 1, 0});
  // The trigger still hangs over the origin; masking it out leaves the ground as the first thing
  // below.
  std::optional<RaycastHit> hit = physics.Raycast({0, 10, 0}, {0, -1, 0}, 100, ~Layers::Bit(7));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->Name(), "Ground");
  // A collider made this frame is hit before any step.
  Object& rock = Make("Rock", {0, 2, 0});
  // The sphere's top is at 2 + 0.5, which is 7.5 below the ray's start.
  AddSphere(rock, 0.5f);
  hit = physics.Raycast({0, 10, 0}, {0, -1, 0}, 100, ~Layers::Bit(7));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->Name(), "Rock");
  EXPECT_NEAR(hit->distance, 7.5f, 1e-3f);
}

TEST_F(RaycastTest, RaysAndSweepsFollowCollidersMovedThroughTheirParentsBetweenSteps) {
  Object& cart = Make("Cart", {0, 0, 0});
  // The rock hangs two levels below the cart, so moving the cart never writes to the rock's own
  // transform.
  Object& rock = Make("Rock", {0, 2, 0}, &Make("Holder", {0, 0, 0}, &cart));
  AddSphere(rock, 0.5f);
  Object& mover = Make("Mover", {-10, 2, 0});
  auto& shape = AddSphere(mover, 0.5f);
  AddBody(mover, true);
  Step();
  ASSERT_TRUE(physics.Raycast({0, 10, 0}, {0, -1, 0}, 100));
  // Swept from x = -10 to 10 at the rock's height, the mover must run into it.
  ASSERT_TRUE(physics.Sweep(shape, {20, 0, 0}));

  // Moved twice by its grandparent, read in between, then once more: every ray after that sees it where
  // it is now, not where the last step left it.
  cart.GetTransform().SetPosition({5, 0, 0});
  EXPECT_TRUE(physics.Raycast({5, 10, 0}, {0, -1, 0}, 100));
  EXPECT_FALSE(physics.Raycast({0, 10, 0}, {0, -1, 0}, 100));
  cart.GetTransform().SetPosition({8, 0, 0});
  // The value is not needed. The read may bring a cached pose up to date, after which the next
  // move must still be noticed.
  rock.GetTransform().Position();
  cart.GetTransform().SetPosition({30, 0, 30});
  std::optional<RaycastHit> hit = physics.Raycast({30, 10, 30}, {0, -1, 0}, 100);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &rock);
  EXPECT_NEAR(hit->distance, 7.5f, 1e-3f);
  EXPECT_FALSE(physics.Raycast({8, 10, 0}, {0, -1, 0}, 100));
  EXPECT_FALSE(physics.Sweep(shape, {20, 0, 0})) << "nothing left in the mover's way";

  // The mover itself, moved by game code, sweeps from where it is now.
  mover.GetTransform().SetPosition({30, 2, 20});
  std::optional<RaycastHit> swept = physics.Sweep(shape, {0, 0, 20});
  ASSERT_TRUE(swept);
  EXPECT_EQ(swept->object, &rock);
  // The centres are 10 apart along z, and the two radii of 0.5 bring the gap down to 9.
  EXPECT_NEAR(swept->distance, 9.0f, 0.02f);
}

TEST_F(RaycastTest, TheTerrainIsHitWhereHeightAtSaysItIs) {
  // The function is sampled only every 5 units. In between, the surface is interpolated, so the
  // expected height comes from HeightAt and not from here.
  auto bumpy = [](float x, float z) { return 0.3f * x + 0.1f * z * z * 0.05f + (x * z > 0 ? 2.0f : 0.0f); };
  TerrainCollider& ground = Terrain(bumpy);
  ground.GetTransform().SetPosition({1, 2, 3});  // the object's transform places the field
  // No point lies on a sample line. The first, (0.3, 0.2), is (-0.7, -2.8) in the field's space,
  // and the height found there is raised by the object's 2.
  for (glm::vec2 xz : {glm::vec2(0.3f, 0.2f), glm::vec2(2.2f, 4.1f), glm::vec2(-7.3f, 11.9f),
                       glm::vec2(13.6f, -4.4f), glm::vec2(-18.0f, -2.5f)}) {
    SCOPED_TRACE(xz.x);
    std::optional<RaycastHit> hit = physics.Raycast({xz.x, 50, xz.y}, {0, -1, 0}, 100);
    ASSERT_TRUE(hit);
    // HeightAt reads the field in its own space.
    float expected = HeightAt(ground.height_field, xz.x - 1, xz.y - 3) + 2;
    EXPECT_NEAR(hit->point.y, expected, 1e-3f);
    EXPECT_GT(hit->normal.y, 0.0f);
  }
}

TEST_F(RaycastTest, PartsOfOneBodyAnswerForTheirOwnLayers) {
  Object& body = Make("Body", {0, 0, 0});
  AddBody(body, true);
  Object& low = Make("Low", {0, 0, 0}, &body);
  low.SetLayer(3);
  AddBox(low, glm::vec3(1.0f));
  Object& high = Make("High", {0, 3, 0}, &body);
  high.SetLayer(4);
  AddBox(high, glm::vec3(1.0f));
  // High lies in the ray's path, at y 2.5 to 3.5, and must be passed over although it shares a
  // body with Low. The hit is Low's top at 0.5, hence 9.5.
  std::optional<RaycastHit> hit = physics.Raycast({0, 10, 0}, {0, -1, 0}, 100, Layers::Bit(3));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &low);
  EXPECT_NEAR(hit->distance, 9.5f, 1e-3f);
  hit = physics.Raycast({0, 10, 0}, {0, -1, 0}, 100, Layers::Bit(4));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &high);
  // The box has no body of its own; it reports the one on its parent.
  EXPECT_EQ(hit->collider->AttachedRigidbody(), body.GetComponent<Rigidbody>());
}

TEST_F(RaycastTest, DisabledCollidersAreNotHit) {
  Object& rock = Make("Rock", {0, 0, 0});
  auto& sphere = AddSphere(rock, 1.0f);
  EXPECT_TRUE(physics.Raycast({0, 10, 0}, {0, -1, 0}, 100));
  sphere.SetEnabled(false);
  EXPECT_FALSE(physics.Raycast({0, 10, 0}, {0, -1, 0}, 100));
  // Enabled again first, so that the last miss can only come from the inactive object.
  sphere.SetEnabled(true);
  rock.SetActive(false);
  EXPECT_FALSE(physics.Raycast({0, 10, 0}, {0, -1, 0}, 100));
}

TEST_F(RaycastTest, AFlatBoxIsStillHit) {
  Object& area = Make("SpawnArea", {0, 1, 0});
  // With a height of 0 the box has no volume, yet the ray must find it. The tolerance lets the
  // surface sit slightly off the plane y = 1.
  AddBox(area, {10, 0, 10}, true);
  std::optional<RaycastHit> hit = physics.Raycast({2, 10, 2}, {0, -1, 0}, 100);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &area);
  EXPECT_NEAR(hit->point.y, 1.0f, 2e-3f);
}

}  // namespace
}  // namespace wh::testing
