/*
 * Checks, frame by frame, how routines and delayed calls owned by a component run and end, and how
 * Event treats handlers that are added, removed or destroyed around a raise. The fixture steps its
 * engine in fixed 0.1 s frames, so an expected count or order follows from the frames run and the
 * waits asked for. Components from test_components.h do the counting and logging, and the tests
 * read the results back. The event tests run no frames: Raise calls the handlers directly.
 */
#include <gtest/gtest.h>

#include "engine/core/event.h"
#include "test_components.h"

namespace wh::testing {
namespace {

constexpr float kFrame = 0.1f;

class Routines : public ::testing::Test {
 protected:
  void SetUp() override { RegisterTestTypes(); }
  Runner& MakeRunner(const std::string& name = "R") {
    return engine.CreateObject(name).AddComponent<Runner>();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(kFrame);
  }
  Engine engine;
};

// A loop adds one step per frame and none when started. Two frames give 2; three more take the
// disabled component to 5 while the deactivated one stays at 2. Deactivating removes the routine
// rather than pausing it, so activating the object again finds nothing to resume.
TEST_F(Routines, DeactivatingTheObjectStopsRoutinesButDisablingTheComponentDoesNot) {
  Runner& disabled = MakeRunner("Disabled");
  Runner& deactivated = MakeRunner("Deactivated");
  disabled.StartRoutine("loop", disabled.EachFrame());
  deactivated.StartRoutine("loop", deactivated.EachFrame());
  Frames(2);
  disabled.SetEnabled(false);
  deactivated.GetObject().SetActive(false);
  Frames(3);
  EXPECT_EQ(disabled.steps, 5);
  EXPECT_EQ(deactivated.steps, 2);
  EXPECT_FALSE(deactivated.IsRoutineRunning("loop"));
  deactivated.GetObject().SetActive(true);
  Frames(2);
  EXPECT_EQ(deactivated.steps, 2) << "a stopped routine does not come back by itself";
}

// One second gives both loops 2 steps. The next second, at scale 0, gives the unscaled loop 2 more
// and the other none. Back at scale 1, five frames make one more 0.5 s wait.
TEST_F(Routines, GameTimeWaitsStandStillAtTimeScaleZeroWhileUnscaledGoOn) {
  Runner& r = MakeRunner();
  r.StartRoutine("game", r.Every(0.5f));
  r.StartRoutine("real", r.EveryUnscaled(0.5f));
  Frames(10);  // 1 s
  EXPECT_EQ(r.steps, 2);
  EXPECT_EQ(r.unscaled_steps, 2);
  engine.GetTime().time_scale = 0;
  Frames(10);
  EXPECT_EQ(r.steps, 2);
  EXPECT_EQ(r.unscaled_steps, 4);
  engine.GetTime().time_scale = 1;
  Frames(5);
  EXPECT_EQ(r.steps, 3);
}

// One 0.3 s frame makes a, b and c due at once. By end time they would wake as b (0.05), c (0.15),
// a (0.25); the order kept is that of their start.
TEST_F(Routines, GameTimeWaitsDueInOneFrameResumeInTheOrderTheyBeganNotByTheirEnd) {
  Runner& r = MakeRunner();
  std::vector<std::string> woke;
  r.StartRoutine("a", r.WaitThenLog(0.25f, &woke, "a"));
  r.StartRoutine("stopped", r.WaitThenLog(0.01f, &woke, "stopped"));
  r.StartRoutine("b", r.WaitThenLog(0.05f, &woke, "b"));
  r.StartRoutine("c", r.WaitThenLog(0.15f, &woke, "c"));
  r.StartRoutine("later", r.WaitThenLog(0.5f, &woke, "later"));
  r.StopRoutine("stopped");
  engine.RunFrame(0.3f);
  EXPECT_EQ(woke, (std::vector<std::string>{"a", "b", "c"}));
  Frames(2);
  EXPECT_EQ(woke.back(), "later");
}

// Three routines on A step once each, giving 3. The stop drops both that bear the name, so the
// next frame adds only one, and B's routine of the same name goes on to 2.
TEST_F(Routines, StopByNameStopsEveryRoutineOfThatNameOnThatComponentOnly) {
  Runner& a = MakeRunner("A");
  Runner& b = MakeRunner("B");
  a.StartRoutine("tick", a.EachFrame());
  a.StartRoutine("tick", a.EachFrame());
  a.StartRoutine("other", a.EachFrame());
  b.StartRoutine("tick", b.EachFrame());
  Frames(1);
  EXPECT_EQ(a.steps, 3);
  a.StopRoutine("tick");
  Frames(1);
  EXPECT_EQ(a.steps, 4);
  EXPECT_EQ(b.steps, 2);
  EXPECT_TRUE(a.IsRoutineRunning("other"));
  EXPECT_FALSE(a.IsRoutineRunning("tick"));
}

TEST_F(Routines, ARoutineCanStopItselfAndChildrenRunInsideTheirParent) {
  Runner& r = MakeRunner();
  r.StartRoutine("self", r.StopsItself());
  Frames(3);
  EXPECT_EQ(r.steps, 1);
  EXPECT_FALSE(r.IsRoutineRunning("self"));

  int value = 0;
  r.StartRoutine("parent", r.Parent(&value));
  Frames(1);
  EXPECT_EQ(value, 11);
  Frames(1);
  EXPECT_EQ(value, 22);
  EXPECT_FALSE(r.IsRoutineRunning("parent"));
}

TEST_F(Routines, StoppingARoutineWhoseFrameIsFurtherDownTheStackEndsItAtItsNextWait) {
  Runner& r = MakeRunner();
  r.StartRoutine("outer", r.StartsOneThatStopsAll());
  // No frame has run yet, so StartRoutine itself enters the body. The stop thus arrives while
  // outer is still executing: it already reports as not running, and the later frames add no step.
  EXPECT_EQ(r.steps, 1);
  EXPECT_FALSE(r.IsRoutineRunning("outer"));
  EXPECT_FALSE(r.IsRoutineRunning("stopper"));
  Frames(2);
  EXPECT_EQ(r.steps, 1);
  EXPECT_EQ(engine.GetScheduler().RunningCount(), 0u);
}

TEST_F(Routines, NamesAreKeptPerComponentWhateverTheirLengthOrHowTheyAreGiven) {
  Runner& a = MakeRunner("A");
  Runner& b = MakeRunner("B");
  const std::string long_name = "cr_" + std::string(200, 'x');
  // The same 203-character name goes in as a string here and as a NameId on B, and is then looked
  // up in the other form, so both must lead to one name.
  a.StartRoutine(long_name, a.EachFrame());
  b.StartRoutine(NameId(long_name), b.EachFrame());
  EXPECT_TRUE(a.IsRoutineRunning(NameId(long_name)));
  EXPECT_FALSE(a.IsRoutineRunning(long_name + "y")) << "a name never seen matches nothing";
  b.StopRoutine(long_name);
  EXPECT_TRUE(a.IsRoutineRunning(long_name));
  EXPECT_FALSE(b.IsRoutineRunning(long_name));
  a.GetObject().SetActive(false);
  EXPECT_FALSE(a.IsRoutineRunning(long_name));
  EXPECT_EQ(engine.GetScheduler().RunningCount(), 0u);
}

TEST_F(Routines, DestroyingTheOwnerEndsItsRoutinesAndDelayedCalls) {
  Runner& r = MakeRunner();
  int called = 0;
  r.StartRoutine("loop", r.EachFrame());
  r.CallLater("later", 0.05f, [&] { ++called; });
  // Only the loop counts as running; the pending delayed call does not.
  EXPECT_EQ(engine.GetScheduler().RunningCount(), 1u);
  engine.DestroyImmediate(r.GetObject());
  EXPECT_EQ(engine.GetScheduler().RunningCount(), 0u);
  Frames(3);
  EXPECT_EQ(called, 0);
}

TEST_F(Routines, DelayedCallsRunOnceAfterTheirTimeAndCanBeCancelled) {
  Runner& r = MakeRunner();
  std::vector<std::string> calls;
  r.CallLater("a", 0.25f, [&] { calls.push_back("a"); });
  r.CallLater("b", 0.25f, [&] { calls.push_back("b"); });
  r.CallLater("b", 0.05f, [&] { calls.push_back("b-early"); });
  // At 0.1 s only the 0.05 s call is due. By 0.4 s the other b would be due along with a, had it
  // not been cancelled.
  Frames(1);
  EXPECT_EQ(calls, std::vector<std::string>{"b-early"});
  r.CancelCall("b");
  EXPECT_TRUE(r.IsCallPending("a"));
  Frames(3);
  EXPECT_EQ(calls, (std::vector<std::string>{"b-early", "a"}));
  EXPECT_FALSE(r.IsCallPending("a"));
}

TEST_F(Routines, DelayedCallsDueTogetherRunInTheOrderTheyWereMade) {
  Runner& r = MakeRunner();
  std::vector<std::string> calls;
  r.CallLater("a", 0.15f, [&] { calls.push_back("a"); });
  r.CallLater("b", 0.05f, [&] {
    calls.push_back("b");
    r.CallLater("c", 0, [&] { calls.push_back("c"); });  // made later than "a", so it runs after it
  });
  // This frame reaches 0.1 s and runs b, which makes c with no delay, yet c waits for the next
  // frame. At 0.2 s both a and c are due.
  Frames(1);
  EXPECT_EQ(calls, std::vector<std::string>{"b"});
  EXPECT_TRUE(r.IsCallPending("c"));
  Frames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_FALSE(r.IsCallPending("a"));
  EXPECT_FALSE(r.IsCallPending("c"));
}

TEST(Events, RunInOrderAndTolerateChangesDuringARaise) {
  Event<int> event;
  std::vector<std::string> seen;
  // The handlers capture this by reference, so the first one sees the id assigned further down,
  // not this 0.
  SubscriptionId second = 0;
  SubscriptionId first = event.Subscribe([&](int v) {
    seen.push_back("first " + std::to_string(v));
    event.Unsubscribe(second);  // removed during the raise: not called in it
    event.Subscribe([&](int w) { seen.push_back("late " + std::to_string(w)); });
  });
  second = event.Subscribe([&](int v) { seen.push_back("second " + std::to_string(v)); });
  event.Subscribe([&](int v) {
    seen.push_back("third " + std::to_string(v));
    event.Unsubscribe(first);  // removing an earlier one mid-raise is fine too
  });
  event.Raise(1);
  EXPECT_EQ(seen, (std::vector<std::string>{"first 1", "third 1"}));
  seen.clear();
  // The third handler and the late one are left. The third unsubscribes the first again, and an id
  // already gone must be harmless.
  event.Raise(2);
  EXPECT_EQ(seen, (std::vector<std::string>{"third 2", "late 2"}));
  EXPECT_EQ(event.Count(), 2u);
}

TEST(Events, ClearAndUnsubscribeAllRemoveEveryMatchingHandler) {
  struct Owner {
    void On(int) {}
  };
  Event<int> event;
  Owner a, b;
  int free_calls = 0;
  event.Subscribe(&a, &Owner::On);
  event.Subscribe(&b, &Owner::On);
  event.Subscribe(&a, &Owner::On);
  event.Subscribe([&](int) { ++free_calls; });
  event.UnsubscribeAll(&a);
  EXPECT_EQ(event.Count(), 2u);
  event.Clear();
  EXPECT_EQ(event.Count(), 0u);
  event.Raise(1);
  EXPECT_EQ(free_calls, 0);
}

TEST(Events, MemberHandlersUnsubscribeByObjectAndMethod) {
  struct Counter {
    int hits = 0;
    void Hit(int) { ++hits; }
    // Adds 100 so that the total tells which method ran: 100 means Other alone, 101 would mean
    // that Hit was still subscribed.
    void Other(int) { hits += 100; }
  };
  Event<int> event;
  Counter a, b;
  event.Subscribe(&a, &Counter::Hit);
  event.Subscribe(&a, &Counter::Other);
  event.Subscribe(&b, &Counter::Hit);
  event.Unsubscribe(&a, &Counter::Hit);
  event.Raise(0);
  EXPECT_EQ(a.hits, 100);
  EXPECT_EQ(b.hits, 1);
}

TEST(Events, AComponentsMemberHandlerEndsWithTheComponentAndTheOrderHolds) {
  RegisterTestTypes();
  Engine engine;
  Event<int> event;
  auto listen = [&](const char* name) -> Listener& {
    Listener& l = engine.CreateObject(name).AddComponent<Listener>();
    event.Subscribe(&l, &Listener::Hear);
    return l;
  };
  listen("A");
  Listener& b = listen("B");
  Ref<Listener> c = &engine.CreateObject("C").AddComponent<Listener>();
  event.Subscribe([&](int) {  // destroys C in the middle of a raise, before C's turn
    if (c) engine.DestroyImmediate(c->GetObject());
  });
  // Subscribed after the handler that destroys C, so that C is still waiting for its turn when it
  // goes.
  event.Subscribe(c.Get(), &Listener::Hear);
  listen("D");
  engine.DestroyImmediate(b.GetObject());  // never unsubscribed
  Journal().clear();
  event.Raise(1);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"A", "D"}));
  // A, D and the destroying handler remain. B and C dropped out without an Unsubscribe call, and
  // in the second raise the empty Ref keeps that handler from doing anything.
  EXPECT_EQ(event.Count(), 3u);
  Journal().clear();
  event.Raise(2);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"A", "D"}));
}

}  // namespace
}  // namespace wh::testing
