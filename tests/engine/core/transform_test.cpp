#include "engine/core/engine.h"
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

namespace wh {
namespace {

::testing::AssertionResult Near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
  if (glm::all(glm::epsilonEqual(a, b, eps))) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                       << ", " << b.z << ")";
}

TEST(Transforms, EulerAnglesFollowTheEngineConventions) {
  struct Case {
    glm::vec3 euler;
    glm::vec3 forward;
  };
  // A positive yaw turns +z towards +x; a positive pitch tips the nose down (towards -y).
  for (const Case& c : {Case{{0, 90, 0}, {1, 0, 0}}, Case{{0, -90, 0}, {-1, 0, 0}}, Case{{0, 180, 0}, {0, 0, -1}},
                        Case{{90, 0, 0}, {0, -1, 0}}, Case{{0, 0, 45}, {0, 0, 1}}}) {
    Engine engine;
    Object& o = engine.CreateObject("o");
    o.GetTransform().SetEulerAngles(c.euler);
    EXPECT_TRUE(Near(o.GetTransform().Forward(), c.forward)) << c.euler.x << " " << c.euler.y << " " << c.euler.z;
  }
  for (glm::vec3 euler : {glm::vec3(10, 20, 30), glm::vec3(350, 100, 5), glm::vec3(0, 270, 0)}) {
    EXPECT_TRUE(Near(Transform::ToEuler(Transform::FromEuler(euler)), euler, 1e-2f));
  }
}

TEST(Transforms, ChildrenFollowParentsAndReparentingKeepsTheWorldPose) {
  Engine engine;
  Object& parent = engine.CreateObject("parent");
  Object& child = engine.CreateObject("child", &parent);
  parent.GetTransform().SetPosition({10, 0, 0});
  parent.GetTransform().SetEulerAngles({0, 90, 0});
  parent.GetTransform().SetLocalScale({2, 2, 2});
  child.GetTransform().SetLocalPosition({0, 0, 1});
  EXPECT_TRUE(Near(child.GetTransform().Position(), {12, 0, 0}));
  EXPECT_TRUE(Near(child.GetTransform().Forward(), {1, 0, 0}));

  child.SetParent(nullptr);
  EXPECT_TRUE(Near(child.GetTransform().Position(), {12, 0, 0}));
  EXPECT_TRUE(Near(child.GetTransform().LossyScale(), {2, 2, 2}));
  child.SetParent(&parent);
  EXPECT_TRUE(Near(child.GetTransform().LocalPosition(), {0, 0, 1}));
}

TEST(Transforms, TranslateRotateAndLookAt) {
  Engine engine;
  Transform& t = engine.CreateObject("o").GetTransform();
  t.SetEulerAngles({0, 90, 0});
  t.Translate({0, 0, 1});  // own axes: forward is +x
  EXPECT_TRUE(Near(t.Position(), {1, 0, 0}));
  t.Translate({0, 0, 1}, Space::World);
  EXPECT_TRUE(Near(t.Position(), {1, 0, 1}));
  t.Rotate(glm::vec3(0, 1, 0), 90, Space::World);
  EXPECT_TRUE(Near(t.Forward(), {0, 0, -1}));
  t.LookAt({1, 0, 5});
  EXPECT_TRUE(Near(t.Forward(), {0, 0, 1}));
  EXPECT_TRUE(Near(t.Up(), {0, 1, 0}));
}

TEST(Transforms, SiblingIndexReordersChildren) {
  Engine engine;
  Object& parent = engine.CreateObject("p");
  Object& a = engine.CreateObject("a", &parent);
  Object& b = engine.CreateObject("b", &parent);
  engine.CreateObject("c", &parent);
  EXPECT_EQ(b.SiblingIndex(), 1);
  a.SetSiblingIndex(2);
  EXPECT_EQ(parent.Child(0).Name(), "b");
  EXPECT_EQ(parent.Child(2).Name(), "a");
  b.GetTransform().SetSiblingIndex(99);
  EXPECT_EQ(parent.Child(2).Name(), "b");
}

TEST(RandomNumbers, RangesAndSeeds) {
  Random random(7);
  bool saw_min = false;
  for (int i = 0; i < 2000; ++i) {
    int v = random.Range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3) << "integer ranges exclude the maximum";
    saw_min |= v == 0;
    float f = random.Range(2.0f, 3.0f);
    ASSERT_GE(f, 2.0f);
    ASSERT_LE(f, 3.0f);
    ASSERT_LE(glm::length(random.InsideUnitCircle()), 1.0f);
    ASSERT_NEAR(glm::length(random.OnUnitSphere()), 1.0f, 1e-5f);
  }
  EXPECT_TRUE(saw_min);
  EXPECT_EQ(random.Range(5, 5), 5);
  Random a(42), b(42);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.Value(), b.Value());
}

}  // namespace
}  // namespace wh
