#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <cmath>

#include "engine/core/random.h"
#include "engine/physics/capsule_triangle.h"
#include "physics_fixture.h"

namespace wh::testing {
namespace {

btVector3 RandomPoint(Random& random, float extent) {
  return {random.Range(-extent, extent), random.Range(-extent, extent), random.Range(-extent, extent)};
}

// Bullet's general convex search on the same pair: the separation and normal our contact must agree with.
btPointCollector BulletClosest(const btVector3& p, const btVector3& q, float radius, const btVector3& a,
                               const btVector3& b, const btVector3& c) {
  btVector3 axis = q - p;
  const float length = axis.length();
  btCapsuleShape capsule(radius, length);  // along its own y
  btTriangleShape triangle(a, b, c);
  triangle.setMargin(0);
  btVoronoiSimplexSolver simplex;
  btGjkEpaPenetrationDepthSolver depth;
  btGjkPairDetector detector(&capsule, &triangle, &simplex, &depth);
  btGjkPairDetector::ClosestPointInput input;
  btVector3 up(0, 1, 0);
  btQuaternion turn = axis.cross(up).fuzzyZero()
                          ? btQuaternion::getIdentity()
                          : btQuaternion(up.cross(axis).normalized(), std::acos(up.dot(axis / length)));
  input.m_transformA = btTransform(turn, (p + q) * 0.5f);
  input.m_transformB.setIdentity();
  btPointCollector out;
  detector.getClosestPoints(input, out, nullptr);
  return out;
}

// Random capsules near random triangles, some apart and some just touching: where the two are clearly apart
// or clearly overlapping at an edge, the separation and normal are the general search's.
TEST(CapsuleTriangle, AgreesWithBulletsConvexSearchApartAndAtEdges) {
  Random random(5);
  int compared = 0;
  for (int i = 0; i < 2000; ++i) {
    const btVector3 a = RandomPoint(random, 3), b = RandomPoint(random, 3), c = RandomPoint(random, 3);
    if ((b - a).cross(c - a).length() < 0.5f) continue;  // slivers: the general search loses precision
    const btVector3 p = RandomPoint(random, 4), q = p + RandomPoint(random, 1.5f);
    if ((q - p).length() < 0.1f) continue;
    const float radius = random.Range(0.1f, 1.0f);
    CapsuleTriangleContact ours;
    if (!CapsuleMeetsTriangle(p, q, radius, a, b, c, 100, ours)) {
      ADD_FAILURE() << "no contact within 100 m at case " << i;
      continue;
    }
    const btPointCollector bullet = BulletClosest(p, q, radius, a, b, c);
    ASSERT_TRUE(bullet.m_hasResult);
    if (bullet.m_distance < 0.02f) continue;  // through the face: ours pushes along the face normal instead
    ++compared;
    EXPECT_NEAR(ours.separation, bullet.m_distance, 2e-3f) << "case " << i;
    EXPECT_GT(ours.normal.dot(bullet.m_normalOnBInWorld), 0.999f) << "case " << i;
    EXPECT_LT((ours.point_on_triangle - bullet.m_pointInWorld).length(), 1e-2f) << "case " << i;
  }
  EXPECT_GT(compared, 1000);
}

TEST(CapsuleTriangle, TouchingCrossingAndOutOfReach) {
  const btVector3 a(-2, 0, -2), b(2, 0, -2), c(0, 0, 2);  // flat, up to +y
  struct Case {
    const char* what;
    btVector3 p, q;
    bool meets;
    float separation;
    btVector3 normal;
  };
  const Case cases[] = {
      {"lying 0.1 above", {-1, 0.5f, 0}, {1, 0.5f, 0}, true, 0.1f, {0, 1, 0}},
      {"lying on it", {-1, 0.4f, 0}, {1, 0.4f, 0}, true, 0.0f, {0, 1, 0}},
      {"sunk 0.3 into it", {-1, 0.1f, 0}, {1, 0.1f, 0}, true, -0.3f, {0, 1, 0}},
      {"underneath it", {-1, -0.5f, 0}, {1, -0.5f, 0}, true, 0.1f, {0, -1, 0}},
      {"through it, mostly above", {0, 1, 0}, {0, -0.2f, 0}, true, -0.6f, {0, 1, 0}},
      {"through it, mostly below", {0, 0.2f, 0}, {0, -1, 0}, true, -0.6f, {0, -1, 0}},
      // Nearest the middle of the edge from b to c, 8 / sqrt(20) away.
      {"past its edge, level",
       {3, 0, 0},
       {4, 0, 0},
       true,
       8 / std::sqrt(20.0f) - 0.4f,
       {0.894427f, 0, 0.447214f}},
      {"out of reach above", {-1, 3, 0}, {1, 3, 0}, false, 0, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    CapsuleTriangleContact contact;
    ASSERT_EQ(CapsuleMeetsTriangle(k.p, k.q, 0.4f, a, b, c, 2, contact), k.meets);
    if (!k.meets) continue;
    EXPECT_NEAR(contact.separation, k.separation, 1e-4f);
    EXPECT_NEAR((contact.normal - k.normal).length(), 0.0f, 1e-4f);
  }
  CapsuleTriangleContact contact;
  EXPECT_FALSE(CapsuleMeetsTriangle({0, 1, 0}, {0, 2, 0}, 0.4f, a, a, c, 5, contact)) << "no area";
}

// The early ways out (clear above the plane, beyond an edge) decide exactly as the whole search would: with a
// small reach a capsule meets a triangle just when, searched with a reach no test can cut short, its
// separation is within that reach, and then by the same contact to the bit. Capsules lie and stand near
// gently sloping triangles, beside and over them, as on the terrain.
TEST(CapsuleTriangle, CuttingTheSearchShortChangesNothing) {
  Random random(21);
  int met = 0, missed = 0;
  for (int i = 0; i < 20000; ++i) {
    const btVector3 a(0, random.Range(-0.5f, 0.5f), 0), b(0, random.Range(-0.5f, 0.5f), 3),
        c(3, random.Range(-0.5f, 0.5f), 3);
    const float radius = random.Range(0.2f, 0.6f), reach = random.Range(0.0f, 0.05f);
    const btVector3 p(random.Range(-1.0f, 4.0f), random.Range(0.0f, 1.0f), random.Range(-1.0f, 4.0f));
    const btVector3 q =
        i % 3 == 0 ? p + btVector3(0, 1, 0) : p + RandomPoint(random, 1.0f) * btVector3(1, 0.2f, 1);
    CapsuleTriangleContact near, whole;
    const bool meets = CapsuleMeetsTriangle(p, q, radius, a, b, c, reach, near);
    ASSERT_TRUE(CapsuleMeetsTriangle(p, q, radius, a, b, c, 1000, whole));
    ASSERT_EQ(meets, whole.separation <= reach) << "case " << i << ", separation " << whole.separation;
    if (!meets) {
      ++missed;
      continue;
    }
    ++met;
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(near.normal[k], whole.normal[k]) << "case " << i;
      EXPECT_EQ(near.point_on_triangle[k], whole.point_on_triangle[k]) << "case " << i;
    }
    EXPECT_EQ(near.separation, whole.separation) << "case " << i;
  }
  EXPECT_GT(met, 1000);
  EXPECT_GT(missed, 1000);
}

// The whole path through the physics world: creature-shaped capsules lying along z on a slope come to rest
// touching it, held by friction, their contacts facing along the slope's normal. One joins Bullet before the
// terrain and one after, so the pair comes in both orders.
TEST_F(PhysicsTest, LyingCapsulesRestOnASlopedTerrain) {
  auto animal = [&](const std::string& name, const glm::vec3& at) -> Object& {
    Object& o = Make(name, at);
    auto& capsule = o.AddComponent<CapsuleCollider>();
    capsule.radius = 0.4f;
    capsule.height = 2.0f;
    capsule.direction = CapsuleAxis::Z;
    capsule.center = {0, 0.4f, 0};
    auto& body = AddBody(o);
    body.freeze_rotation_x = body.freeze_rotation_y = body.freeze_rotation_z = true;
    o.AddComponent<ContactJournal>();
    return o;
  };
  Object& early = animal("Early", {1, 3, 2});
  Step();
  Terrain([](float x, float z) { return 0.1f * x + 0.05f * z; });
  Object& late = animal("Late", {-4, 3, -6});
  Step(150);
  const glm::vec3 normal = glm::normalize(glm::vec3(-0.1f, 1, -0.05f));
  for (auto [o, start] : {std::pair{&early, glm::vec3(1, 3, 2)}, std::pair{&late, glm::vec3(-4, 3, -6)}}) {
    SCOPED_TRACE(o->Name());
    const glm::vec3 p = o->GetTransform().Position();
    // The slope rises along z, so the segment's end up the slope (z + 0.6) is nearest it, one radius away.
    const glm::vec3 near_end = p + glm::vec3(0, 0.4f, 0.6f);
    EXPECT_NEAR(glm::dot(near_end, normal), 0.4f, 0.02f);
    EXPECT_NEAR(p.x, start.x, 0.05f);
    EXPECT_NEAR(p.z, start.z, 0.05f);
    EXPECT_NEAR(glm::length(o->GetComponent<Rigidbody>()->velocity), 0.0f, 0.05f);
    EXPECT_NEAR(glm::dot(o->GetComponent<ContactJournal>()->last.normal, normal), 1.0f, 1e-3f);
  }
  EXPECT_THAT(Lines(), ::testing::IsSupersetOf({"Early: collide Ground", "Late: collide Ground"}));
}

// A body made of two capsules (Bullet meets each part of the compound on its own) lands level on flat ground,
// each part's journal naming the ground.
TEST_F(PhysicsTest, ABodyOfTwoCapsulesRestsOnTheTerrain) {
  Terrain([](float, float) { return 0.0f; });
  Object& cart = Make("Cart", {0, 2, 0});
  AddBody(cart).freeze_rotation_x = true;
  cart.GetComponent<Rigidbody>()->freeze_rotation_z = true;
  cart.AddComponent<ContactJournal>();
  for (float x : {-1.0f, 1.0f}) {
    Object& axle = Make(x < 0 ? "Front" : "Back", {x, 0, 0}, &cart);
    auto& capsule = axle.AddComponent<CapsuleCollider>();
    capsule.radius = 0.3f;
    capsule.height = 1.6f;
    capsule.direction = CapsuleAxis::Z;
  }
  Step(150);
  const glm::vec3 p = cart.GetTransform().Position();
  EXPECT_NEAR(p.y, 0.3f, 0.02f);
  EXPECT_NEAR(p.x, 0.0f, 0.02f);
  EXPECT_NEAR(glm::length(cart.GetComponent<Rigidbody>()->velocity), 0.0f, 0.05f);
  EXPECT_THAT(Lines(), ::testing::Contains("Cart: collide Ground"));
}

}  // namespace
}  // namespace wh::testing
