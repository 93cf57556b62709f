/*
 * Drives objects and components through creation, activation, frames, copying and destruction, and
 * checks which life cycle calls reach them and in what order. Recorder components write their
 * calls to a shared journal as "object.call", and a test clears it before the step it wants to
 * look at in isolation. Handles are checked alongside, since they must read empty once their
 * target is gone. The remaining tests cover calling described methods by name and searching the
 * object tree.
 */
#include <gtest/gtest.h>

#include "engine/core/type_registry.h"
#include "test_components.h"

namespace wh::testing {
namespace {

// For tests where the length of a frame does not matter.
constexpr float kFrame = 1.0f / 60.0f;

class Lifecycle : public ::testing::Test {
 protected:
  // The journal outlives a single test, so calls left by the previous one would otherwise head the
  // lists expected here. The engine needs no reset: each test gets a new fixture with its own.
  void SetUp() override {
    RegisterTestTypes();
    Journal().clear();
  }
  Engine engine;
};

TEST_F(Lifecycle, ObjectCreatedDuringPlayGetsCreateActivateNowAndStartNextFrame) {
  Object& a = engine.CreateObject("A");
  auto& rec = a.AddComponent<Recorder>();
  // OnPhysicsStep, OnFrame and OnAfterFrame are journalled only with this flag set; the other
  // calls are journalled without it.
  rec.log_frames = true;
  EXPECT_EQ(Journal(), (std::vector<std::string>{"A.OnCreate", "A.OnActivate"}));
  Journal().clear();
  engine.RunFrame(0.02f);
  // Physics steps come before the start calls in a frame, so the first physics call is a frame later.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"A.OnStart", "A.OnFrame", "A.OnAfterFrame"}));
  Journal().clear();
  engine.RunFrame(0.02f);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"A.OnPhysicsStep", "A.OnFrame", "A.OnAfterFrame"}));
}

TEST_F(Lifecycle, InactiveObjectIsCreatedOnlyWhenFirstActivated) {
  Object& parent = engine.CreateObject("P");
  parent.SetActive(false);
  Object& child = engine.CreateObject("C", &parent);
  child.AddComponent<Recorder>();
  engine.RunFrame(kFrame);
  EXPECT_TRUE(Journal().empty());
  // Activating the parent is enough: the child's own flag was never off, and its creation had only
  // been waiting for an active parent. Both calls come at once, without a frame in between.
  parent.SetActive(true);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"C.OnCreate", "C.OnActivate"}));
  Journal().clear();
  parent.SetActive(false);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"C.OnDeactivate"}));
  // The component looks at its active state inside OnDeactivate and must already see false there.
  EXPECT_FALSE(child.GetComponent<Recorder>()->active_during_deactivate) << "flags change before the calls";
}

TEST_F(Lifecycle, DisabledComponentGetsNoFrameCallsAndStartWaitsForEnable) {
  Object& a = engine.CreateObject("A");
  auto& rec = a.AddComponent<Recorder>();
  // The component was created and activated when it was added, so only its start is still
  // outstanding when it is disabled.
  rec.SetEnabled(false);
  engine.RunFrame(kFrame);
  EXPECT_EQ(rec.frames, 0);
  // Counted rather than compared as a whole list, because the journal also holds the calls from
  // adding the component.
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "A.OnStart"), 0);
  rec.SetEnabled(true);
  engine.RunFrame(kFrame);
  EXPECT_EQ(rec.frames, 1);
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "A.OnStart"), 1);
}

TEST_F(Lifecycle, ObjectPutAwayBeforeItsFirstFrameStartsOnceWhenActiveAgain) {
  // A pooled spare: switched on and off at once when the level is built, placed frames later.
  Object& a = engine.CreateObject("A");
  auto& rec = a.AddComponent<Recorder>();
  a.SetActive(false);
  for (int i = 0; i < 3; ++i) engine.RunFrame(kFrame);
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "A.OnStart"), 0);
  a.SetActive(true);
  a.SetActive(false);
  a.SetActive(true);  // on and off again within a frame still starts it only once
  engine.RunFrame(kFrame);
  engine.RunFrame(kFrame);
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "A.OnStart"), 1);
  // Two frames ran since the last activation; the three run while the object was inactive do not
  // count.
  EXPECT_EQ(rec.frames, 2);
}

TEST_F(Lifecycle, DestroyWaitsForEndOfFrameThenHandlesReadEmpty) {
  Object& a = engine.CreateObject("A");
  Object& child = engine.CreateObject("Child", &a);
  auto& rec = child.AddComponent<Recorder>();
  Ref<Object> handle = &a;
  Ref<Recorder> component = &rec;
  // Gets the child's OnStart out of the way, so that only the calls of its destruction remain to
  // be journalled.
  engine.RunFrame(kFrame);
  Journal().clear();

  a.Destroy();
  EXPECT_TRUE(handle) << "destroy is deferred to the end of the frame";
  engine.RunFrame(kFrame);
  // Destroying the parent takes the child with it, so the handle to the child's component empties
  // too.
  EXPECT_FALSE(handle);
  EXPECT_FALSE(component);
  // A handle whose target was destroyed reads empty, yet stays distinguishable from one that was
  // never set.
  EXPECT_FALSE(handle.IsUnset());
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Child.OnDeactivate", "Child.OnDestroy"}));
  EXPECT_EQ(engine.FindByName("A"), nullptr);
}

TEST_F(Lifecycle, DestroyImmediateAndSlotReuseNeverRevivesAStaleHandle) {
  Object& a = engine.CreateObject("A");
  Ref<Object> stale = &a;
  engine.DestroyImmediate(a);
  EXPECT_FALSE(stale);
  // If the slot is reused, the old handle points at a living object again and must still tell that
  // it is not its own target.
  Object& b = engine.CreateObject("B");  // likely reuses the freed slot
  EXPECT_FALSE(stale);
  // A new handle to the same object does work, so the stale one is empty because of its age, not
  // because of the slot.
  EXPECT_EQ(Ref<Object>(&b).Get(), &b);
}

TEST_F(Lifecycle, DestroyImmediateOfOneComponentEndsItAndLeavesTheRestOfItsObject) {
  Object& a = engine.CreateObject("A");
  auto& removed = a.AddComponent<Recorder>();
  auto& kept = a.AddComponent<Runner>();
  // With frame calls journalled, any call that still reached the removed component would show up
  // in the last check.
  removed.log_frames = true;
  Ref<Recorder> handle = &removed;
  engine.RunFrame(kFrame);
  Journal().clear();
  engine.DestroyImmediate(removed);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"A.OnDeactivate", "A.OnDestroy"}));
  EXPECT_FALSE(handle);
  EXPECT_EQ(a.GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(a.GetComponent<Runner>(), &kept);
  Journal().clear();
  engine.RunFrame(kFrame);
  EXPECT_TRUE(Journal().empty()) << "no frame calls reach the removed component";
}

// A handle converts on its own only towards a base type; towards a derived one it takes RefCast, which
// checks the target's type.
static_assert(std::is_convertible_v<Ref<Recorder>, Ref<Component>>);
static_assert(!std::is_convertible_v<Ref<Component>, Ref<Recorder>>);
// Tested with is_constructible, which rules out an explicit conversion as well, where
// is_convertible only looks at the implicit one.
static_assert(!std::is_constructible_v<Ref<Runner>, Ref<Recorder>>);
static_assert(!std::is_constructible_v<Ref<Object>, Ref<Component>>);

TEST_F(Lifecycle, RefCastGivesTheTargetOnlyWhenItHasTheAskedType) {
  Object& a = engine.CreateObject("A");
  Ref<Component> recorder = &a.AddComponent<Recorder>();
  Ref<Component> runner = &a.AddComponent<Runner>();
  EXPECT_EQ(RefCast<Recorder>(recorder).Get(), recorder.Get());
  EXPECT_FALSE(RefCast<Recorder>(runner)) << "the wrong type reads empty";
  // Casting an empty handle is allowed and gives an empty handle.
  EXPECT_FALSE(RefCast<Runner>(Ref<Component>()));
  engine.DestroyImmediate(a);
  EXPECT_FALSE(RefCast<Recorder>(recorder)) << "a destroyed target reads empty";
}

TEST_F(Lifecycle, CopyRepointsInnerReferencesAndKeepsOuterOnes) {
  Object& outside = engine.CreateObject("Outside");
  Object& original = engine.CreateObject("Template");
  Object& inner = engine.CreateObject("Inner", &original);
  auto& rec = original.AddComponent<Recorder>();
  auto& inner_rec = inner.AddComponent<Recorder>();
  rec.label = "kept";
  rec.target = &inner;
  rec.peer = &inner_rec;
  // One reference into the copied tree and one out of it, in the same list, so each element has to
  // be decided separately.
  rec.targets = {&inner, &outside};
  rec.frames = 99;  // runtime state is not copied

  // References into the template move to the matching object of the copy, and others stay. So
  // target changes from inner to copied_inner, peer to the Recorder on copied_inner, and targets
  // from {inner, outside} to {copied_inner, outside}.
  Object& copy = engine.Instantiate(original);
  auto* copied = copy.GetComponent<Recorder>();
  ASSERT_NE(copied, nullptr);
  Object* copied_inner = copy.Find("Inner");
  ASSERT_NE(copied_inner, nullptr);
  EXPECT_NE(copied_inner, &inner);
  EXPECT_EQ(copied->label, "kept");
  EXPECT_EQ(copied->target.Get(), copied_inner);
  EXPECT_EQ(copied->peer.Get(), copied_inner->GetComponent<Recorder>());
  ASSERT_EQ(copied->targets.size(), 2u);
  EXPECT_EQ(copied->targets[0].Get(), copied_inner);
  EXPECT_EQ(copied->targets[1].Get(), &outside);
  EXPECT_EQ(copied->frames, 0);
  EXPECT_NE(copy.InstanceId(), original.InstanceId());
}

TEST_F(Lifecycle, CopyOfInactiveTemplateStaysInactiveAndUncreated) {
  Object& original = engine.CreateObject("Template");
  original.AddComponent<Recorder>();
  original.SetActive(false);
  // Removes the template's own calls from before it was switched off, so what follows can only
  // come from the copy.
  Journal().clear();
  Object& copy = engine.Instantiate(original);
  EXPECT_FALSE(copy.ActiveSelf());
  EXPECT_TRUE(Journal().empty());
  copy.SetActive(true);
  // The copy keeps the template's name, so its calls are journalled under "Template".
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Template.OnCreate", "Template.OnActivate"}));
}

TEST_F(Lifecycle, DescribedOperationsAreCalledByNameWithJsonArguments) {
  auto& rec = engine.CreateObject("A").AddComponent<Recorder>();
  rec.label = "zebra";
  const TypeInfo& type = rec.Type();
  // Arguments are given by position in a JSON array, and the result comes back as JSON.
  EXPECT_EQ(type.FindMethod("Add")->invoke(rec, Json::array({2, 3})), Json(5));
  EXPECT_EQ(type.FindMethod("Label")->invoke(rec, Json::array()), Json("zebra"))
      << "const operations bind too";
  // Too few arguments and an argument of the wrong type are both refused with the same error.
  EXPECT_THROW(type.FindMethod("Add")->invoke(rec, Json::array({2})), FieldError);
  EXPECT_THROW(type.FindMethod("Add")->invoke(rec, Json::array({2, "x"})), FieldError);
  // Being bindable and being receivable are separate properties: Poke has only the first, Hear
  // only the second.
  EXPECT_TRUE(type.FindMethod("Poke")->bindable);
  EXPECT_FALSE(type.FindMethod("Poke")->receivable);
  EXPECT_TRUE(type.FindMethod("Hear")->receivable);
  EXPECT_FALSE(type.FindMethod("Hear")->bindable);
}

TEST_F(Lifecycle, SearchByTypeAndNameSkipsInactiveUnlessAsked) {
  Object& a = engine.CreateObject("A");
  Object& hidden = engine.CreateObject("Hidden", &a);
  hidden.AddComponent<Recorder>();
  hidden.SetActive(false);
  EXPECT_EQ(engine.FindByName("Hidden"), nullptr);
  EXPECT_EQ(engine.FindByName("Hidden", true), &hidden);
  EXPECT_EQ(engine.FindComponent<Recorder>(), nullptr);
  EXPECT_NE(engine.FindComponent<Recorder>(true), nullptr);
  // A full path finds an inactive object without being asked to, unlike the searches by name and
  // by type.
  EXPECT_EQ(engine.FindPath("A/Hidden"), &hidden);
  EXPECT_EQ(a.GetComponentsInChildren<Recorder>(true).size(), 1u);
}

}  // namespace
}  // namespace wh::testing
