/*
 * Checks object transforms against poses worked out by hand or rebuilt from local values, and a
 * seeded random generator against its ranges. The transform tests build a small hierarchy in a
 * fresh engine, change a position, rotation, scale or parent, then read the world pose back. World
 * poses are kept between reads, so several tests read on purpose before a change: that read makes
 * the kept pose current, and only then can the change show that it goes stale. Version numbers and
 * a watcher observe the same staleness from outside.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/core/random.h"

namespace wh {
namespace {

::testing::AssertionResult Near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
  // Each component must differ by less than `eps` on its own; this is not a limit on the distance
  // between the points.
  if (glm::all(glm::epsilonEqual(a, b, eps))) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y << ", " << b.z << ")";
}

TEST(Transforms, EulerAnglesFollowTheEngineConventions) {
  struct Case {
    glm::vec3 euler;
    glm::vec3 forward;
  };
  // A positive yaw turns +z towards +x; a positive pitch tips the nose down (towards -y).
  for (const Case& c :
       {Case{{0, 90, 0}, {1, 0, 0}}, Case{{0, -90, 0}, {-1, 0, 0}}, Case{{0, 180, 0}, {0, 0, -1}},
        Case{{90, 0, 0}, {0, -1, 0}}, Case{{0, 0, 45}, {0, 0, 1}}}) {
    Engine engine;
    Object& o = engine.CreateObject("o");
    o.GetTransform().SetEulerAngles(c.euler);
    EXPECT_TRUE(Near(o.GetTransform().Forward(), c.forward))
        << c.euler.x << " " << c.euler.y << " " << c.euler.z;
  }
  // The round trip has to return the same numbers, not just an equal rotation: 350 must not come
  // back as -10, nor 270 as -90. The tolerance is wider because these are degrees.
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
  // The parent's scale makes (0, 0, 1) into (0, 0, 2), its yaw of 90 turns that to (2, 0, 0), and
  // its position adds 10 to x.
  EXPECT_TRUE(Near(child.GetTransform().Position(), {12, 0, 0}));
  EXPECT_TRUE(Near(child.GetTransform().Forward(), {1, 0, 0}));

  // Without a second argument SetParent keeps the world pose, so the local values must absorb the
  // old parent's position, turn and scale. Going back under the same parent must restore the first
  // local position.
  child.SetParent(nullptr);
  EXPECT_TRUE(Near(child.GetTransform().Position(), {12, 0, 0}));
  EXPECT_TRUE(Near(child.GetTransform().LossyScale(), {2, 2, 2}));
  child.SetParent(&parent);
  EXPECT_TRUE(Near(child.GetTransform().LocalPosition(), {0, 0, 1}));
}

// The world pose computed from scratch, walking up the parents: what the kept pose must equal.
glm::mat4 WorldFromLocals(const Object& object) {
  const Transform& t = object.GetTransform();
  // Scale applies first, then rotation, then translation. Any other order would let the scale or
  // the turn act on the object's own offset.
  glm::mat4 local = glm::translate(glm::mat4(1.0f), t.LocalPosition()) * glm::mat4_cast(t.LocalRotation()) *
                    glm::scale(glm::mat4(1.0f), t.LocalScale());
  // The parent's matrix goes on the left because the local one takes a point into the parent's
  // space first.
  return object.Parent() ? WorldFromLocals(*object.Parent()) * local : local;
}

::testing::AssertionResult SameWorld(const Object& object) {
  const Transform& t = object.GetTransform();
  glm::mat4 expected = WorldFromLocals(object);
  for (int column = 0; column < 4; ++column) {
    // Compares column by column, so a failure can name the part that went wrong: 0 to 2 are the
    // turned and scaled axes, 3 is the position.
    if (!glm::all(glm::epsilonEqual(t.LocalToWorld()[column], expected[column], 1e-4f))) {
      return ::testing::AssertionFailure()
             << object.Path() << ": kept world matrix differs in column " << column;
    }
  }
  // The three coordinates differ and none is zero, so an error on a single axis cannot hide.
  glm::vec3 local_point(0.3f, -1.0f, 2.0f);
  if (!Near(t.InverseTransformPoint(t.TransformPoint(local_point)), local_point)) {
    return ::testing::AssertionFailure() << object.Path() << ": kept inverse does not undo the world matrix";
  }
  if (!Near(t.Position(), glm::vec3(expected[3])))
    return ::testing::AssertionFailure() << object.Path() << ": position";
  // Column 2 is where local +z lands, which is the forward direction once its length, the scale,
  // is divided out.
  if (!Near(t.Forward(), glm::normalize(glm::vec3(expected[2])))) {
    return ::testing::AssertionFailure() << object.Path() << ": rotation";
  }
  return ::testing::AssertionSuccess();
}

TEST(Transforms, KeptWorldPoseFollowsEveryChangeAboveIt) {
  struct Case {
    const char* change;
    // A plain function pointer, so the lambdas capture nothing and get all they change as
    // arguments.
    void (*apply)(Engine&, Object& root, Object& mid, Object& leaf);
  };
  const Case cases[] = {
      {"root moved",
       [](Engine&, Object& root, Object&, Object&) {
         root.GetTransform().SetPosition({4, 5, 6});
       }},
      {"root turned",
       [](Engine&, Object& root, Object&, Object&) {
         root.GetTransform().Rotate({0, 1, 0}, 40);
       }},
      {"root scaled",
       [](Engine&, Object& root, Object&, Object&) {
         root.GetTransform().SetLocalScale({1, 3, 2});
       }},
      {"middle moved",
       [](Engine&, Object&, Object& mid, Object&) {
         mid.GetTransform().Translate({0, 0, 2});
       }},
      {"leaf placed in world",
       [](Engine&, Object&, Object&, Object& leaf) {
         leaf.GetTransform().SetPosition({1, 1, 1});
       }},
      {"leaf to another parent, local kept",
       [](Engine& e, Object&, Object&, Object& leaf) {
         Object& other = e.CreateObject("other");
         other.GetTransform().SetPosition({-8, 0, 0});
         leaf.SetParent(&other, false);
       }},
      {"middle made a root, local kept",
       [](Engine&, Object&, Object& mid, Object&) { mid.SetParent(nullptr, false); }},
      {"root moved twice, the middle read between",
       [](Engine&, Object& root, Object& mid, Object&) {
         // The read between the moves refreshes the middle while the leaf is still stale from the
         // first move. The second move must mark the middle again and not stop because something
         // below it is already marked.
         root.GetTransform().SetPosition({4, 5, 6});
         (void)mid.GetTransform().Position();
         root.GetTransform().SetPosition({-2, 0, 1});
       }},
      {"root moved twice, the leaf read between",
       [](Engine&, Object& root, Object&, Object& leaf) {
         // Here the read brings the leaf itself up to date, so the turn that follows has to reach
         // all the way down again.
         root.GetTransform().SetPosition({4, 5, 6});
         (void)leaf.GetTransform().Position();
         root.GetTransform().Rotate({0, 1, 0}, 25);
       }},
      {"root under a moved object",
       [](Engine& e, Object& root, Object&, Object&) {
         Object& holder = e.CreateObject("holder");
         holder.GetTransform().SetEulerAngles({0, 0, 30});
         root.SetParent(&holder, false);
       }},
  };
  for (const Case& c : cases) {
    // A new engine for each case keeps one change from adding to the next.
    Engine engine;
    Object& root = engine.CreateObject("root");
    Object& mid = engine.CreateObject("mid", &root);
    Object& leaf = engine.CreateObject("leaf", &mid);
    root.GetTransform().SetEulerAngles({0, 90, 0});
    mid.GetTransform().SetLocalPosition({0, 0, 3});
    mid.GetTransform().SetLocalScale({2, 2, 2});
    leaf.GetTransform().SetLocalPosition({1, 0, 0});
    ASSERT_TRUE(SameWorld(leaf));  // every pose read, so kept, before the change
    c.apply(engine, root, mid, leaf);
    EXPECT_TRUE(SameWorld(leaf)) << c.change;
    EXPECT_TRUE(SameWorld(mid)) << c.change;
    // The copy is checked against its own parents, so it must not carry over a kept pose that does
    // not match where it was placed.
    EXPECT_TRUE(SameWorld(engine.Instantiate(leaf))) << c.change << " (copy)";
  }
}

TEST(Transforms, WorldVersionChangesWithTheTransformAndItsParentsOnly) {
  Engine engine;
  Object& root = engine.CreateObject("root");
  Object& leaf = engine.CreateObject("leaf", &engine.CreateObject("mid", &root));
  Object& sibling = engine.CreateObject("sibling", &root);
  Object& elsewhere = engine.CreateObject("elsewhere");
  uint64_t seen = leaf.GetTransform().WorldVersion();
  EXPECT_EQ(leaf.GetTransform().WorldVersion(), seen) << "reading changes nothing";
  EXPECT_NE(root.GetTransform().WorldVersion(), seen) << "unique across transforms";

  // The sibling shares the leaf's root but is not above it, so its write must leave the leaf's
  // version alone.
  sibling.GetTransform().SetLocalPosition({1, 0, 0});
  elsewhere.GetTransform().SetLocalPosition({1, 0, 0});
  EXPECT_EQ(leaf.GetTransform().WorldVersion(), seen) << "a sibling's or a stranger's write";

  // The root is two levels above the leaf, so the change has to pass through "mid".
  root.GetTransform().SetLocalPosition({0, 1, 0});
  EXPECT_NE(leaf.GetTransform().WorldVersion(), seen) << "a parent's write";
  // Takes the new version as the baseline; otherwise the root's write alone would make the next
  // check pass.
  seen = leaf.GetTransform().WorldVersion();
  leaf.SetParent(&elsewhere, false);
  EXPECT_NE(leaf.GetTransform().WorldVersion(), seen) << "a new parent";
}

// Counts what it is told: a mirror of poses relies on hearing of every change once it has read the pose.
struct CountingWatcher final : TransformWatcher {
  void WorldPoseStale(Transform&) override { ++told; }
  int told = 0;
};

TEST(Transforms, AWatcherHearsOfEachChangeAfterItsLastReadFromAnyWriteAbove) {
  Engine engine;
  Object& root = engine.CreateObject("root");
  Object& leaf = engine.CreateObject("leaf", &engine.CreateObject("mid", &root));
  Object& elsewhere = engine.CreateObject("elsewhere");
  Transform& t = leaf.GetTransform();
  CountingWatcher watcher;
  t.SetWatcher(&watcher);
  // This read makes the pose current and so arms the watcher. Of the three writes below only the
  // first finds a current pose, hence a count of 1.
  t.WorldVersion();

  root.GetTransform().SetLocalPosition({0, 1, 0});
  root.GetTransform().SetLocalPosition({0, 2, 0});
  t.SetLocalPosition({1, 0, 0});
  EXPECT_EQ(watcher.told, 1) << "told once until the pose is read again";

  // The root's (0, 2, 0) plus the leaf's (1, 0, 0). This read also arms the watcher for the next
  // write.
  EXPECT_TRUE(Near(t.Position(), {1, 2, 0}));
  root.GetTransform().SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
  EXPECT_EQ(watcher.told, 2) << "a parent's write after the read";

  t.Position();
  leaf.SetParent(&elsewhere, false);
  EXPECT_EQ(watcher.told, 3) << "a new parent";

  // Read first, so that a watch still in place would raise the count to 4.
  t.Position();
  t.SetWatcher(nullptr);
  t.SetLocalPosition({5, 0, 0});
  EXPECT_EQ(watcher.told, 3) << "an ended watch hears nothing";
}

TEST(Transforms, TranslateRotateAndLookAt) {
  Engine engine;
  Transform& t = engine.CreateObject("o").GetTransform();
  t.SetEulerAngles({0, 90, 0});
  t.Translate({0, 0, 1});  // own axes: forward is +x
  EXPECT_TRUE(Near(t.Position(), {1, 0, 0}));
  // Moves along the world's z despite the yaw of 90; along its own axes the object would have gone
  // to (2, 0, 0).
  t.Translate({0, 0, 1}, Space::World);
  EXPECT_TRUE(Near(t.Position(), {1, 0, 1}));
  // Adds to the yaw of 90 for 180 in all, which points forward at -z.
  t.Rotate(glm::vec3(0, 1, 0), 90, Space::World);
  EXPECT_TRUE(Near(t.Forward(), {0, 0, -1}));
  // From (1, 0, 1) the target lies 4 away straight along +z.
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
  // The index counts after the move, so a, b, c becomes b, c, a.
  a.SetSiblingIndex(2);
  EXPECT_EQ(parent.Child(0).Name(), "b");
  EXPECT_EQ(parent.Child(2).Name(), "a");
  // An index past the end means the last place, giving c, a, b.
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
    // Excluding the maximum must not cost the minimum: 0 has to turn up at least once in the 2000
    // draws.
    saw_min |= v == 0;
    // Unlike the integer form, the float range may return its maximum.
    float f = random.Range(2.0f, 3.0f);
    ASSERT_GE(f, 2.0f);
    ASSERT_LE(f, 3.0f);
    ASSERT_LE(glm::length(random.InsideUnitCircle()), 1.0f);
    ASSERT_NEAR(glm::length(random.OnUnitSphere()), 1.0f, 1e-5f);
  }
  EXPECT_TRUE(saw_min);
  // An empty integer range gives its minimum.
  EXPECT_EQ(random.Range(5, 5), 5);
  // Equal seeds must give equal sequences, so the two generators are drawn from in step.
  Random a(42), b(42);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.Value(), b.Value());
}

}  // namespace
}  // namespace wh
