/*
 * Drives trigger zones through the physics step and checks which objects hear an enter, stay or
 * exit, in what order and at which step. The tests place colliders and bodies, call Step and
 * compare the text lines logged by the journal components. Lines() hands over what was logged
 * since its last call, so a bare Lines() drops lines that a later check must not see. Moves,
 * resizes and new parents are picked up by the next Step, while disabling, deactivating or
 * destroying a collider logs its exit with no step in between.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/core/type_registry.h"
#include "physics_fixture.h"

namespace wh::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using TriggerTest = PhysicsTest;

TEST_F(TriggerTest, EnterOnceStayEachStepExitOnceToBothSides) {
  Zone("Zone", {0, 0, 0});
  Object& visitor = Visitor("Visitor", {5, 0, 0});
  Step();
  EXPECT_THAT(Lines(), IsEmpty());

  visitor.GetTransform().SetPosition({0.5f, 0, 0});
  Step();
  EXPECT_THAT(Lines(), ElementsAre("Zone: enter Visitor", "Visitor: enter Zone"));
  // Lines() is emptied in each round, so every step must yield exactly one stay per side, not a
  // growing list.
  for (int i = 0; i < 3; ++i) {
    Step();
    EXPECT_THAT(Lines(), ElementsAre("Zone: stay Visitor", "Visitor: stay Zone"));
  }
  visitor.GetTransform().SetPosition({5, 0, 0});
  Step();
  EXPECT_THAT(Lines(), ElementsAre("Zone: exit Visitor", "Visitor: exit Zone"));
  // An exit that repeated itself, or a pair that lingered, would log something in these three
  // steps.
  Step(3);
  EXPECT_THAT(Lines(), IsEmpty());
}

// Triggers riding on bodies, lowered onto a slope 5 cm at a time: each enters the terrain at the first step
// its surface reaches the ground's, stays while it is in it, and exits once lifted clear.
TEST_F(TriggerTest, TriggersOnBodiesEnterAndLeaveTheTerrain) {
  auto height = [](float x, float z) { return 0.1f * x + 0.05f * z; };
  Terrain(height);
  // The y part of the slope's unit normal, about 0.994. A height above the slope times this is the
  // distance at right angles to it, which is what a round shape's radius is measured along.
  const float normal_y = 1 / std::sqrt(1 + 0.01f + 0.0025f);
  struct Case {
    const char* name;
    std::function<void(Object&)> add;
    std::function<float(float)> gap;  // the shape's distance from the slope with its pivot at (4, y, 2)
  };
  // The ground is 0.5 high at (4, 2), so the ball's gap reaches zero at y = 0.5 + 0.3 / 0.994,
  // about 0.802. The descent hits y = 0.80 at i = 44, with a gap of about -0.002, and the enter is
  // due there.
  const Case cases[] = {
      {"Ball", [&](Object& o) { AddSphere(o, 0.3f, true); },
       [&](float y) { return (y - height(4, 2)) * normal_y - 0.3f; }},
      {"Crate",
       [&](Object& o) {
         // Half the size is (0.2, 0.2, 0.4), so the lowest corner on the uphill side sits at x =
         // 4.2, z = 2.4, where the ground is 0.54 high. It touches at y = 0.74.
         AddBox(o, {0.4f, 0.4f, 0.8f}, true);
       },
       [&](float y) { return (y - 0.2f - height(4.2f, 2.4f)) * normal_y; }},  // its corner up the slope
      {"Log",
       [&](Object& o) {
         // A height of 2 includes both round caps, so the cap centres lie 1 - 0.2 = 0.8 from the
         // middle. The uphill one is at x = 4.8 over ground 0.58 high.
         auto& capsule = o.AddComponent<CapsuleCollider>();
         capsule.radius = 0.2f;
         capsule.height = 2.0f;
         capsule.direction = CapsuleAxis::X;
         capsule.is_trigger = true;
       },
       [&](float y) { return (y - height(4.8f, 2)) * normal_y - 0.2f; }},  // its end up the slope
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Object& probe = Make(k.name, {4, 3, 2});
    k.add(probe);
    AddBody(probe, true);
    probe.AddComponent<ContactJournal>();
    const std::string name = k.name;
    bool entered = false;
    // Lowers the probe from y = 3 to at most -0.95 and ends at the first step that logs anything.
    // Running out of rounds leaves entered false, which the assertion below the loop catches.
    for (int i = 0; i < 80 && !entered; ++i) {
      const float y = 3 - 0.05f * static_cast<float>(i);
      probe.GetTransform().SetPosition({4, y, 2});
      Step();
      std::vector<std::string> lines = Lines();
      if (lines.empty()) continue;
      entered = true;
      EXPECT_THAT(lines, ::testing::Contains(name + ": enter Ground"));
      EXPECT_LT(k.gap(y), 0.01f) << "entered before touching (the crate's corner is rounded by its margin)";
      // One round lowers the probe by 0.05, at most 0.05 along the normal, so a deeper gap means
      // that an earlier step already touched and went unreported.
      EXPECT_GT(k.gap(y), -0.05f) << "entered a step late";
    }
    ASSERT_TRUE(entered);
    Step();
    EXPECT_THAT(Lines(), ::testing::Contains(name + ": stay Ground"));
    probe.GetTransform().SetPosition({4, 3, 2});
    Step();
    EXPECT_THAT(Lines(), ::testing::Contains(name + ": exit Ground"));
    engine.DestroyImmediate(probe);
    // Destroying the probe may log lines of its own; they must not count as the next shape's first
    // contact.
    Lines();
  }
}

TEST_F(TriggerTest, ADynamicBodyFallingThroughAZoneEntersAndLeavesOnce) {
  Zone("Zone", {0, 5, 0});
  Object& stone = Make("Stone", {0, 8, 0});
  AddSphere(stone, 0.25f);
  AddBody(stone);
  stone.AddComponent<ContactJournal>();
  // 100 steps of 0.02 s are two seconds, a fall of about 19.6 m from y = 8, far past the zone.
  // Near y = 5 the stone moves only about 0.15 m a step.
  Step(100);
  std::vector<std::string> lines = Lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Zone: enter Stone"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Zone: exit Stone"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Stone: exit Zone"), 1);
  // Stays come between the enter and the exit, one per step inside.
  auto enter = std::find(lines.begin(), lines.end(), "Zone: enter Stone");
  auto exit = std::find(lines.begin(), lines.end(), "Zone: exit Stone");
  // The range runs from the enter up to, but not including, the exit. The two checks after it
  // cover the rest of the log, so a stay outside the visit fails.
  EXPECT_GT(std::count(enter, exit, "Zone: stay Stone"), 0);
  EXPECT_EQ(std::count(lines.begin(), enter, "Zone: stay Stone"), 0);
  EXPECT_EQ(std::count(exit, lines.end(), "Zone: stay Stone"), 0);
}

// Pairs are reported only where at least one side has a rigid body.
TEST_F(TriggerTest, StillCollidersOverlappingReportNothingUntilOneGetsABody) {
  struct Case {
    const char* name;
    bool other_is_trigger;
  };
  for (Case c : {Case{"solid", false}, Case{"trigger", true}}) {
    SCOPED_TRACE(c.name);
    Object& zone = Zone("Zone", {0, 0, 0});
    Object& other = Make("Other", {0.5f, 0, 0});
    AddBox(other, glm::vec3(1.0f), c.other_is_trigger);
    other.AddComponent<ContactJournal>();
    Step(3);
    EXPECT_THAT(Lines(), IsEmpty());

    // Nothing moves here: the overlap was there all along, and the new body alone makes the pair
    // count. That holds for a solid and for a trigger partner.
    AddBody(other, true);
    Step();
    EXPECT_THAT(Lines(), ElementsAre("Zone: enter Other", "Other: enter Zone"));
    engine.DestroyImmediate(zone);
    engine.DestroyImmediate(other);
    Lines();
  }
}

TEST_F(TriggerTest, ChildColliderEventsReachTheObjectCarryingTheBody) {
  Zone("Zone", {0, 0, 0});
  Object& body = Make("Body", {0, 0, -6});
  AddBody(body, true);
  body.AddComponent<ContactJournal>();
  // Child positions are relative to the body. With the body at z = -1.5 the nose is centred at
  // -0.5 and the tail at -2.5; with the body at 0 they are at 1 and -1.
  Object& nose = Make("Nose", {0, 0, 1}, &body);
  AddBox(nose, glm::vec3(0.5f));
  nose.AddComponent<ContactJournal>();
  Object& tail = Make("Tail", {0, 0, -1}, &body);
  AddSphere(tail, 0.25f);
  tail.AddComponent<ContactJournal>();
  Step();
  EXPECT_THAT(Lines(), IsEmpty());

  // Only the nose reaches into the zone.
  body.GetTransform().SetPosition({0, 0, -1.5f});
  Step();
  // The collider's own object hears first, then the object with the body. Both carry a journal, so
  // one pair gives three lines.
  EXPECT_THAT(Lines(), ElementsAre("Zone: enter Nose", "Nose: enter Zone", "Body: enter Zone"));
  EXPECT_EQ(nose.GetComponent<BoxCollider>()->AttachedRigidbody(), body.GetComponent<Rigidbody>());

  // Now both parts are inside: the tail enters on its own, the nose stays.
  body.GetTransform().SetPosition({0, 0, 0});
  Step();
  // Pairs are kept per collider, not per body: the body hears a stay for the nose and an enter for
  // the tail in the same step.
  EXPECT_THAT(Lines(), ElementsAre("Zone: stay Nose", "Nose: stay Zone", "Body: stay Zone",
                                   "Zone: enter Tail", "Tail: enter Zone", "Body: enter Zone"));
}

TEST_F(TriggerTest, ABodysOwnTriggerSeesOthersButNotTheBody) {
  Object& animal = Make("Animal", {0, 0, 0});
  AddBody(animal, true);
  AddBox(animal, glm::vec3(1.0f));
  animal.AddComponent<ContactJournal>();
  // This sphere encloses the animal's own box, yet the two never report each other, as they belong
  // to the same body. The bush spans z = 1.25 to 1.75, inside the radius of 2 but outside that
  // box, and has no journal to log its side.
  Object& reach = Make("Reach", {0, 0, 0}, &animal);
  AddSphere(reach, 2.0f, true);
  reach.AddComponent<ContactJournal>();
  Object& bush = Make("Bush", {0, 0, 1.5f});
  AddBox(bush, glm::vec3(0.5f));
  Step(2);
  EXPECT_THAT(Lines(), ElementsAre("Reach: enter Bush", "Animal: enter Bush", "Reach: stay Bush",
                                   "Animal: stay Bush"));
}

TEST_F(TriggerTest, ExitsComeFirstThenPairsInCreationOrder) {
  Zone("Zone", {0, 0, 0});
  Object& first = Visitor("First", {0, 0, 0});
  Visitor("Second", {5, 0, 0});
  Object& third = Visitor("Third", {0, 0, 0});
  Step();
  EXPECT_THAT(Lines(), ElementsAre("Zone: enter First", "First: enter Zone", "Zone: enter Third",
                                   "Third: enter Zone"));

  engine.FindByName("Second")->GetTransform().SetPosition({0, 0, 0});
  third.GetTransform().SetPosition({5, 0, 0});
  first.GetTransform().SetPosition({0.2f, 0, 0});
  Step();
  // Third was created last, yet its exit leads. First moved but still overlaps, so it gets a stay,
  // and its pair comes before that of the newer Second.
  EXPECT_THAT(Lines(), ElementsAre("Zone: exit Third", "Third: exit Zone", "Zone: stay First",
                                   "First: stay Zone", "Zone: enter Second", "Second: enter Zone"));
}

// A collider that stops being active inside a trigger reports its exit at once. Its own object hears of it
// only while that object is still active.
TEST_F(TriggerTest, ColliderLeavingInsideATriggerReportsItsExit) {
  struct Case {
    const char* name;
    // A plain function pointer is enough, since the lambdas below capture nothing and take the
    // engine as an argument.
    void (*leave)(Engine&, Object&);
    std::vector<std::string> expected;
  };
  std::vector<Case> cases = {
      {"disabled",
       [](Engine&, Object& o) { o.GetComponent<SphereCollider>()->SetEnabled(false); },
       {"Zone: exit Visitor", "Visitor: exit Zone"}},
      {"deactivated", [](Engine&, Object& o) { o.SetActive(false); }, {"Zone: exit Visitor"}},
      {"destroyed", [](Engine& e, Object& o) { e.DestroyImmediate(o); }, {"Zone: exit Visitor"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Object& zone = Zone("Zone", {0, 0, 0});
    Object& visitor = Visitor("Visitor", {0, 0, 0});
    Step(2);
    Lines();
    c.leave(engine, visitor);
    // Checked before any further Step, so the exit must come from the call itself. The steps after
    // it show that it is not reported a second time.
    EXPECT_EQ(Lines(), c.expected);
    Step(2);
    EXPECT_THAT(Lines(), IsEmpty());
    engine.DestroyImmediate(zone);
    // The destroyed case leaves no visitor to find; the other two do, and it must go before the
    // next case makes another of the same name.
    if (Object* left = engine.FindByName("Visitor", true)) engine.DestroyImmediate(*left);
    Lines();
  }
}

TEST_F(TriggerTest, AReenabledColliderEntersAgain) {
  Zone("Zone", {0, 0, 0});
  Object& visitor = Visitor("Visitor", {0, 0, 0});
  Step(2);
  auto& sphere = *visitor.GetComponent<SphereCollider>();
  sphere.SetEnabled(false);
  Lines();
  sphere.SetEnabled(true);
  Step();
  // Disabling ended the old pair, so the return counts as a fresh enter and not as a stay, even
  // though the sphere never moved.
  EXPECT_THAT(Lines(), ElementsAre("Zone: enter Visitor", "Visitor: enter Zone"));
}

// A handler that disables the other collider ends that pair: no later call for it in the same step.
class Disabler : public ContactJournal {
 public:
  void OnTriggerEnter(Collider& other) override {
    // Logs before disabling, because SetEnabled reports the exits from inside this call and they
    // would otherwise precede the enter.
    ContactJournal::OnTriggerEnter(other);
    other.SetEnabled(false);
  }
};

TEST_F(TriggerTest, AHandlerDisablingTheOtherColliderEndsThePairAtOnce) {
  Registry::Register<Disabler>("Disabler");
  Object& zone = Make("Zone", {0, 0, 0});
  AddBox(zone, glm::vec3(2.0f), true);
  zone.AddComponent<Disabler>();
  Visitor("Visitor", {0, 0, 0});
  Step();
  // The visitor never hears an enter: its collider is disabled during the zone's call, before its
  // own turn. It still hears the exit, since its object stays active.
  EXPECT_THAT(Lines(), ElementsAre("Zone: enter Visitor", "Zone: exit Visitor", "Visitor: exit Zone"));
  Step();
  EXPECT_THAT(Lines(), IsEmpty());
}

TEST_F(TriggerTest, EditedTriggerSizeTakesEffectAtTheNextStep) {
  Object& zone = Make("Zone", {0, 0, 0});
  auto& sphere = AddSphere(zone, 1.0f, true);
  zone.AddComponent<ContactJournal>();
  Visitor("Visitor", {3, 0, 0});
  Step();
  EXPECT_THAT(Lines(), IsEmpty());
  // The visitor stands at x = 3, so a radius of 4 reaches it and a radius of 1 does not. Only the
  // field is written; no call announces the edit.
  sphere.radius = 4.0f;
  Step();
  EXPECT_THAT(Lines(), ElementsAre("Zone: enter Visitor", "Visitor: enter Zone"));
  sphere.radius = 1.0f;
  Step();
  EXPECT_THAT(Lines(), ElementsAre("Zone: exit Visitor", "Visitor: exit Zone"));
}

// Colliders follow the hierarchy: moved under a rigid body they become part of it, moved out they stand
// alone.
TEST_F(TriggerTest, AColliderMovedUnderABodyJoinsItAndLeavesWithIt) {
  Zone("Zone", {0, 0, 0});
  Object& body = Make("Body", {10, 0, 0});
  AddBody(body, true);
  body.AddComponent<ContactJournal>();
  Object& stone = Make("Stone", {0.5f, 0, 0});
  AddBox(stone, glm::vec3(0.5f));
  stone.AddComponent<ContactJournal>();
  Step();
  EXPECT_THAT(Lines(), IsEmpty());

  // The stone keeps its place in the world at x = 0.5 although its new parent is at x = 10. It now
  // has a body, so the overlap starts to count.
  stone.SetParent(&body);
  Step();
  EXPECT_THAT(Lines(), ElementsAre("Zone: enter Stone", "Stone: enter Zone", "Body: enter Zone"));
  stone.SetParent(nullptr);
  Step();
  // The stone still overlaps the zone, but neither side has a body any more. The former body's
  // object hears this exit too.
  EXPECT_THAT(Lines(), ElementsAre("Zone: exit Stone", "Stone: exit Zone", "Body: exit Zone"));
}

// A still collider two levels down follows its grandparent's moves and a new parent's place.
TEST_F(TriggerTest, AStillZoneKeepsSeeingABodyThatFellAsleepInItAndSeesALateComer) {
  Terrain([](float, float) { return 0.0f; });
  Zone("Zone", {0, 1, 0}, glm::vec3(6.0f));
  Object& crate = Make("Crate", {0, 1, 0});
  AddBox(crate, glm::vec3(1.0f));
  AddBody(crate);
  crate.AddComponent<ContactJournal>();
  Step(200);  // four seconds: long enough to come to rest and fall asleep
  Lines();
  Step(2);
  // Two steps give two full rounds of stays: a body at rest must not drop out of its pairs.
  EXPECT_THAT(Lines(),
              ElementsAre("Zone: stay Crate", "Crate: stay Zone", "Zone: stay Crate", "Crate: stay Zone"));

  Object& visitor = Visitor("Visitor", {10, 1, 0});
  Step();
  Lines();
  visitor.GetTransform().SetPosition({2, 1, 0});
  Step();
  EXPECT_THAT(Lines(), ElementsAre("Zone: stay Crate", "Crate: stay Zone", "Zone: enter Visitor",
                                   "Visitor: enter Zone"));
}

TEST_F(TriggerTest, AZoneFollowsMovesOfObjectsAboveIt) {
  Object& pool = Make("Pool", {0, 0, 0});
  Object& key = Make("Key", {0, 0, 0}, &pool);
  Object& zone = Zone("Zone", {0, 0, 0});
  // Passing false keeps the local position instead of the place in the world, so the zone lands
  // wherever its new parent is.
  zone.SetParent(&key, false);
  Visitor("Visitor", {20, 0, 0});
  Step();
  EXPECT_THAT(Lines(), IsEmpty());

  // Moves only the grandparent. The zone's own transform is not written, yet its collider must
  // arrive at x = 20.
  pool.GetTransform().SetPosition({20, 0, 0});
  Step();
  EXPECT_THAT(Lines(), ElementsAre("Zone: enter Visitor", "Visitor: enter Zone"));
  Object& elsewhere = Make("Elsewhere", {-20, 0, 0});
  zone.SetParent(&elsewhere, false);
  Step();
  EXPECT_THAT(Lines(), ElementsAre("Zone: exit Visitor", "Visitor: exit Zone"));
}

TEST_F(TriggerTest, APartMovedAgainstItsBodyMovesInTheWorld) {
  Zone("Zone", {0, 0, 0});
  Object& body = Make("Body", {0, 0, 0});
  AddBody(body, true);
  Object& arm = Make("Arm", {0, 0, 5}, &body);
  AddBox(arm, glm::vec3(0.5f));
  arm.AddComponent<ContactJournal>();
  Object& other_arm = Make("OtherArm", {0, 0, -5}, &body);
  AddBox(other_arm, glm::vec3(0.5f));
  Step();
  EXPECT_THAT(Lines(), IsEmpty());
  // Only the child's local position changes while the body stays put, so watching the body's
  // transform alone would miss this move.
  arm.GetTransform().SetLocalPosition({0, 0, 0.5f});
  Step();
  EXPECT_THAT(Lines(), ElementsAre("Zone: enter Arm", "Arm: enter Zone"));
}

TEST_F(TriggerTest, ARigidBodyAddedLaterTakesOverTheCollidersBelowIt) {
  Zone("Zone", {0, 0, 0});
  Object& cart = Make("Cart", {0, 0, 0});
  cart.AddComponent<ContactJournal>();
  Object& wheel = Make("Wheel", {0.5f, 0, 0}, &cart);
  AddSphere(wheel, 0.25f);
  Step();
  EXPECT_THAT(Lines(), IsEmpty());
  auto& body = AddBody(cart, true);
  Step();
  // The wheel has no journal, so the second line can only come from its collider's event being
  // passed to the cart.
  EXPECT_THAT(Lines(), ElementsAre("Zone: enter Wheel", "Cart: enter Zone"));
  EXPECT_EQ(wheel.GetComponent<SphereCollider>()->AttachedRigidbody(), &body);
  // A disabled body counts as none: the wheel is detached and its pair ends, although it still
  // overlaps the zone.
  body.SetEnabled(false);
  Step();
  EXPECT_THAT(Lines(), ElementsAre("Zone: exit Wheel", "Cart: exit Zone"));
  EXPECT_EQ(wheel.GetComponent<SphereCollider>()->AttachedRigidbody(), nullptr);
}

}  // namespace
}  // namespace wh::testing
