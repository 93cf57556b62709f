// What game code reaches of the object life cycle: the public operations cover what the game does with
// objects (including placing a prefab at run time), and none of the hooks behind them can be called.
#include <gtest/gtest.h>

#include <memory>

#include "test_components.h"

namespace wh::testing {
namespace {

// Each holds only when the call compiles here, outside the engine's core.
template <typename E>
concept CanRunFrame = requires(E& e) {
  // Inside a requires expression on a template parameter, a call that is private or does not exist
  // gives false instead of a compile error. A hook that is renamed must therefore be renamed in
  // its probe too, or the probe stays false without testing anything.
  e.RunFrame(0.0f);
};
template <typename E>
concept CanActivateTree = requires(E& e, Object& o) {
  e.ActivateTree(o);
};
template <typename E>
concept CanDeactivateTree = requires(E& e, Object& o) {
  e.DeactivateTree(o);
};
template <typename E>
concept CanScheduleDestroy = requires(E& e, Object& o) {
  e.ScheduleDestroy(o);
};
template <typename E>
concept CanNoteAttached = requires(E& e, Component& c) {
  e.ComponentAttached(c);
};
template <typename E>
concept CanNoteEnabledChanged = requires(E& e, Component& c) {
  e.ComponentEnabledChanged(c);
};
template <typename E>
concept CanReachLifeCycle = requires(E& e) {
  e.Life();
};
template <typename O>
concept CanAttachDetached = requires(O& o, std::unique_ptr<Component> c) {
  // The move is needed: a unique_ptr cannot be copied, so passing it by name would make the probe
  // false whatever the access to the method.
  o.AttachDetached(std::move(c));
};
template <typename O>
concept CanAdoptDetached = requires(O& o, std::unique_ptr<Object> c) {
  o.AdoptDetached(std::move(c));
};
template <typename O>
concept CanAttachWithoutCalls = requires(O& o, std::unique_ptr<Component> c) {
  o.Attach(std::move(c));
};

// The control for the negated checks below: it shows that a probe can come out true in this file.
static_assert(CanRunFrame<Engine>, "the probes see public operations");
static_assert(!CanActivateTree<Engine> && !CanDeactivateTree<Engine> && !CanScheduleDestroy<Engine>);
static_assert(!CanNoteAttached<Engine> && !CanNoteEnabledChanged<Engine> && !CanReachLifeCycle<Engine>);
static_assert(!CanAttachDetached<Object> && !CanAdoptDetached<Object> && !CanAttachWithoutCalls<Object>);

class PublicLifeCycle : public DataFolderTest {
 protected:
  PublicLifeCycle() {
    RegisterTestTypes();
    Journal().clear();
    // The two references cross: Critter's target points down to Head, and Head's peer points up to
    // Critter. Neither can be set until both objects exist. Paths start at the prefab's own root,
    // and peer, which holds a component, ends up at the Recorder on the object named.
    Write("prefabs/critter.json", R"({"object": {"name": "Critter", "components": [
      {"type": "Recorder", "target": "Critter/Head"}],
      "children": [{"name": "Head", "components": [{"type": "Recorder", "peer": "Critter"}]}]}})");
  }
};

TEST_F(PublicLifeCycle, APrefabPlacedUnderAnActiveParentIsCreatedAtOnceWithItsInnerReferences) {
  Object& parent = engine->CreateObject("Parent");
  Object& critter = engine->InstantiatePrefab("critter", &parent);
  EXPECT_EQ(critter.Parent(), &parent);
  // Parents come before children, and each object is both created and activated before the next
  // one's turn.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Critter.OnCreate", "Critter.OnActivate", "Head.OnCreate",
                                                 "Head.OnActivate"}));
  Object* head = critter.Find("Head");
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(critter.GetComponent<Recorder>()->target.Get(), head);
  EXPECT_EQ(head->GetComponent<Recorder>()->peer.Get(), critter.GetComponent<Recorder>());

  Journal().clear();
  engine->RunFrame(1.0f / 60);
  // Start calls wait for the next frame, in the same order. The frame calls are missing because
  // these Recorders do not have log_frames set.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Critter.OnStart", "Head.OnStart"}));
  Object& root = engine->InstantiatePrefab("critter");
  EXPECT_EQ(&root, engine->ActiveScene().Roots().back().get())
      << "without a parent, a root of the loaded scene";
}

TEST_F(PublicLifeCycle, APrefabPlacedUnderAnInactiveParentWaitsForItsActivation) {
  Object& parent = engine->CreateObject("Parent");
  parent.SetActive(false);
  engine->InstantiatePrefab("critter", &parent);
  // Running a frame shows that creation waits for the activation itself and is not merely put off
  // until the next frame.
  engine->RunFrame(1.0f / 60);
  EXPECT_TRUE(Journal().empty());
  parent.SetActive(true);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Critter.OnCreate", "Critter.OnActivate", "Head.OnCreate",
                                                 "Head.OnActivate"}));
}

TEST_F(PublicLifeCycle, AMissingOrBrokenPrefabThrowsAndPlacesNothing) {
  // Valid JSON that names an unregistered type, so it fails later than "absent", which has no file
  // at all.
  Write("prefabs/broken.json", R"({"object": {"name": "Broken", "components": [{"type": "NoSuchType"}]}})");
  Object& parent = engine->CreateObject("Parent");
  for (const char* name : {"absent", "broken"}) {
    EXPECT_THROW(engine->InstantiatePrefab(name, &parent), LoadError) << name;
  }
  // Neither failure may leave a partly built object under the parent.
  EXPECT_EQ(parent.ChildCount(), 0u);
  EXPECT_TRUE(Journal().empty());
}

}  // namespace
}  // namespace wh::testing
