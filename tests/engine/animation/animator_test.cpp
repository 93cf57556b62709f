// The animator as game code sees it: parameters drive transitions, state behaviours are called in order,
// clip events reach receivers by time, Play jumps, and only active, enabled animators advance.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "animation_fixture.h"
#include "engine/core/type_registry.h"

namespace wh::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Marks the frame calls around the animation step, to show where state callbacks run.
class FrameMarker : public Component {
 public:
  void OnFrame() override { Journal().push_back("OnFrame"); }
  void OnAfterFrame() override { Journal().push_back("OnAfterFrame"); }
};

// Several tests share this controller and lean on its details: Idle is the default though listed
// second, no transition uses Unused or Speed, and Jump returns by exit time alone, without a
// condition.
constexpr const char* kWalker = R"({
  "parameters": [{"name": "Moving", "type": "bool"}, {"name": "Speed", "type": "float", "default": 1},
                 {"name": "Jump", "type": "trigger"}, {"name": "Unused", "type": "trigger"}],
  "default_state": "Idle",
  "states": [
    {"name": "Walk",
     "clip": {"name": "walk", "length": 1, "loop": true, "events": [{"time": 0.6, "operation": "Step"}]},
     "transitions": [{"to": "Idle", "conditions": [{"parameter": "Moving", "equals": false}]}]},
    {"name": "Idle", "clip": {"name": "idle", "length": 1, "loop": true},
     "transitions": [{"to": "Walk", "conditions": [{"parameter": "Moving", "equals": true}]},
                     {"to": "Jump", "conditions": [{"parameter": "Jump"}]}]},
    {"name": "Jump", "clip": {"name": "jump", "length": 0.5},
     "transitions": [{"to": "Idle", "exit_time": 1}]}
  ]
})";

TEST_F(AnimationTest, BoolParameterTakesTransitionsBothWays) {
  WriteController("walker", kWalker);
  Animator& a = MakeAnimator("walker");
  Frames(1);
  EXPECT_EQ(a.CurrentStateName(), "Idle");  // the default state, not the first one listed

  a.SetBool("Moving", true);
  EXPECT_TRUE(a.GetBool("Moving"));
  EXPECT_TRUE(a.IsInState("Idle"));  // transitions wait for the animation step
  Frames(1);
  EXPECT_TRUE(a.IsInState("Walk"));
  // With Moving still true, Walk's only transition does not apply, so the state must survive these
  // frames.
  Frames(3);
  EXPECT_TRUE(a.IsInState("Walk"));
  a.SetBool("Moving", false);
  Frames(1);
  EXPECT_TRUE(a.IsInState("Idle"));
}

TEST_F(AnimationTest, TriggerIsConsumedOnlyByTheTransitionThatUsesIt) {
  WriteController("walker", kWalker);
  Animator& a = MakeAnimator("walker");
  a.SetTrigger("Jump");
  a.SetTrigger("Unused");
  // A trigger can be read like a bool: true while it is pending, false once a transition has taken
  // it.
  EXPECT_TRUE(a.GetBool("Jump"));
  Frames(1);
  EXPECT_TRUE(a.IsInState("Jump"));
  EXPECT_FALSE(a.GetBool("Jump"));
  EXPECT_TRUE(a.GetBool("Unused"));  // no transition took it: it stays set

  // Set while the jump plays: Jump has no use for it, so it waits and jumps again from Idle.
  a.SetTrigger("Jump");
  Frames(3);  // clip time 0.75 of 0.5: back in Idle
  EXPECT_TRUE(a.IsInState("Idle"));
  // The step that returns to Idle does not go on to try Idle's own transitions, so the trigger is
  // still pending here and is taken one frame later.
  EXPECT_TRUE(a.GetBool("Jump"));
  Frames(1);
  EXPECT_TRUE(a.IsInState("Jump"));
  EXPECT_FALSE(a.GetBool("Jump"));

  Frames(3);
  ASSERT_TRUE(a.IsInState("Idle"));
  a.SetTrigger("Jump");
  // Withdrawing the trigger before the next animation step means that no transition ever sees it.
  a.ResetTrigger("Jump");
  Frames(2);
  EXPECT_TRUE(a.IsInState("Idle"));
}

TEST_F(AnimationTest, AnyStateTransitionLeavesEveryStateButNeverRestartsItsTarget) {
  WriteController("hurtable", R"({
    "parameters": [{"name": "Hurt", "type": "bool"}, {"name": "Hit", "type": "trigger"}],
    "states": [
      {"name": "Idle", "clip": {"name": "idle", "length": 1, "loop": true}},
      {"name": "Walk", "clip": {"name": "walk", "length": 1, "loop": true}},
      {"name": "Hurt", "clip": {"name": "hurt", "length": 1, "loop": true}, "behaviours": ["JournalA"]},
      {"name": "Flinch", "clip": {"name": "flinch", "length": 1, "loop": true}}
    ],
    "any_state_transitions": [
      {"to": "Hurt", "conditions": [{"parameter": "Hurt", "equals": true}]},
      {"to": "Flinch", "conditions": [{"parameter": "Hit"}]}
    ]
  })");
  Animator& a = MakeAnimator("hurtable");
  for (const char* start : {"Idle", "Walk", "Hurt"}) {
    // Play is what leaves Flinch after the previous round, since that state has no transition of
    // its own. The frame after it lets the start state settle before the trigger is set.
    a.Play(start);
    Frames(1);
    a.SetTrigger("Hit");
    Frames(1);
    EXPECT_TRUE(a.IsInState("Flinch")) << "from " << start;
    EXPECT_FALSE(a.GetBool("Hit"));
  }
  a.SetTrigger("Hit");
  Frames(1);
  EXPECT_TRUE(a.GetBool("Hit")) << "an any-state transition into the playing state is not taken";

  Journal().clear();
  // A leftover Hit could carry the animator from Hurt to Flinch and back again, which would add a
  // second entry to Hurt.
  a.ResetTrigger("Hit");
  a.SetBool("Hurt", true);
  // The condition stays true for all five frames, so an any-state transition that restarted its
  // target would log several entries instead of one.
  Frames(5);
  EXPECT_TRUE(a.IsInState("Hurt"));
  EXPECT_EQ(Count("a enter Hurt"), 1u);
}

TEST_F(AnimationTest, ExitTimeHoldsTheTransitionUntilTheClipReachesIt) {
  // The exit time is measured in clip lengths. These clips last 1 s, so it equals seconds here,
  // but the walker's Jump, with length 0.5 and exit time 1, may leave after 0.5 s.
  WriteController("timed", R"({
    "parameters": [{"name": "Go", "type": "bool"}],
    "states": [
      {"name": "After", "clip": {"name": "after", "length": 1, "loop": true}},
      {"name": "Once", "clip": {"name": "once", "length": 1},
       "transitions": [{"to": "After", "exit_time": 1}]},
      {"name": "Held", "clip": {"name": "held", "length": 1},
       "transitions": [{"to": "After", "exit_time": 0.5,
                        "conditions": [{"parameter": "Go", "equals": true}]}]},
      {"name": "Looping", "clip": {"name": "looping", "length": 1, "loop": true},
       "transitions": [{"to": "After", "exit_time": 0.5,
                        "conditions": [{"parameter": "Go", "equals": true}]}]}
    ]
  })");
  Animator& a = MakeAnimator("timed");

  a.Play("Once");
  Frames(4);  // clip time 1.0: the end is reached, not yet passed
  EXPECT_TRUE(a.IsInState("Once"));
  Frames(1);
  EXPECT_TRUE(a.IsInState("After"));

  // A clip that does not loop holds its end: the exit time, once passed, stays passed.
  a.Play("Held");
  // The clip time passes 0.5 on the third frame, but Go is still false: passing the exit time is
  // not enough without the condition.
  Frames(8);
  EXPECT_TRUE(a.IsInState("Held"));
  a.SetBool("Go", true);
  // One frame is enough, because nothing has to be crossed again.
  Frames(1);
  EXPECT_TRUE(a.IsInState("After"));

  // A looping clip offers its exit time once per pass: missed at 0.5, taken at 1.5.
  a.SetBool("Go", false);
  a.Play("Looping");
  // The playhead is now at 0.75, so this pass's chance at 0.5 went by while Go was false.
  Frames(3);
  a.SetBool("Go", true);
  Frames(3);  // clip time 1.5, not yet passed
  EXPECT_TRUE(a.IsInState("Looping"));
  Frames(1);
  EXPECT_TRUE(a.IsInState("After"));
}

TEST_F(AnimationTest, StateCallbacksRunEnterUpdateExitInListOrderDuringTheAnimationStep) {
  Registry::Register<FrameMarker>("FrameMarker");
  // Idle lists JournalB before JournalA, the reverse of the order in which the fixture registers
  // them, so the journal shows that the state's list decides.
  WriteController("journal", R"({
    "parameters": [{"name": "Moving", "type": "bool"}],
    "states": [
      {"name": "Idle", "clip": {"name": "idle", "length": 1, "loop": true},
       "behaviours": ["JournalB", "JournalA"],
       "transitions": [{"to": "Walk", "conditions": [{"parameter": "Moving", "equals": true}]}]},
      {"name": "Walk", "clip": {"name": "walk", "length": 1, "loop": true}, "behaviours": ["JournalA"]}
    ]
  })");
  Animator& a = MakeAnimator("journal");
  a.GetObject().AddComponent<FrameMarker>();
  Frames(2);
  a.SetBool("Moving", true);
  Frames(2);
  // On its first frame Idle is entered and updated in one step. When the transition comes, Idle
  // gets one more update before its exit, and Walk is entered at the end of that step but not
  // updated until the next frame.
  EXPECT_THAT(
      Journal(),
      ElementsAre("OnFrame", "b enter Idle", "a enter Idle", "b update Idle", "a update Idle", "OnAfterFrame",
                  "OnFrame", "b update Idle", "a update Idle", "OnAfterFrame",  //
                  "OnFrame", "b update Idle", "a update Idle", "b exit Idle", "a exit Idle", "a enter Walk",
                  "OnAfterFrame",  //
                  "OnFrame", "a update Walk", "OnAfterFrame"));
}

TEST_F(AnimationTest, ClipEventFiresOncePerPassWhenThePlayheadPassesItsTime) {
  WriteController("walker", kWalker);
  Animator& a = MakeAnimator("walker");
  a.GetObject().AddComponent<Listener>();
  // Without Moving, Walk's own transition would lead back to Idle before the playhead reached the
  // event.
  a.SetBool("Moving", true);
  a.Play("Walk");
  std::vector<size_t> steps;
  // The playhead stops at 0.25, 0.5, 0.75 and so on up to 1.75. The third frame passes 0.6 and the
  // seventh passes 1.6, which are the two places where the count rises.
  for (int i = 0; i < 7; ++i) {
    Frames(1);
    steps.push_back(Count("listener Step"));
  }
  // Frames of 0.25 s; the event is at 0.6 of a 1 s loop.
  EXPECT_THAT(steps, ElementsAre(0, 0, 1, 1, 1, 1, 2));
}

TEST_F(AnimationTest, ClipEventFiresOncePerPassAndAtMostOncePerFrame) {
  WriteController("walker", kWalker);
  struct Case {
    // Seconds handed to the animation system one after another, before the animator's speed is
    // applied.
    std::vector<float> steps;
    size_t fired;
    float speed = 1;
  };
  const Case cases[] = {
      {{0.6f}, 0},                    // reaching the event's time is not passing it
      {{0.6f, 0.01f}, 1},             //
      {{0.9f}, 1},                    // one step over it
      {{0.5f, 0.5f, 0.5f, 0.5f}, 2},  // 0.6 and 1.6, on the steps that pass them
      {{0.9f, 2.0f}, 2},              // 0.9 .. 2.9 covers two passes: one frame fires one pass
      {{3.0f, 0.0f}, 1},              // nothing more while time stands still
      {{0.9f, 1e6f}, 2},              // however far one frame jumps
      {{0.1f, 0.1f}, 2, 1e6f},        // a huge speed: 100,000 passes a frame, still one pass of events each
      {{0.1f, 0.1f}, 0, 1e30f},  // times beyond a double's fractions: no pass can be told apart, and it ends
  };
  for (const Case& c : cases) {
    // The journal is one static list, so counts from the previous case would otherwise carry over.
    Journal().clear();
    Animator& a = MakeAnimator("walker");
    a.GetObject().AddComponent<Listener>();
    a.speed = c.speed;
    a.SetBool("Moving", true);
    a.Play("Walk");
    // Calling the system directly runs the animation step alone, with exactly the length that the
    // case names.
    for (float step : c.steps) system_.Animate(step);
    EXPECT_EQ(Count("listener Step"), c.fired) << "after " << ::testing::PrintToString(c.steps);
    // An animator left alive would be animated along with the next case's, and its listener writes
    // to the journal under the same label.
    engine_.DestroyImmediate(a.GetObject());
  }
}

TEST_F(AnimationTest, ClipEventOfAClipThatDoesNotLoopFiresOnce) {
  // An event's time is in seconds of the clip, not a fraction of it. As a fraction, 0.5 of this
  // 0.5 s clip would be 0.25 s, and the event would already have fired by the second frame.
  WriteController("once", R"({"states": [{"name": "Flash", "clip": {"name": "flash", "length": 0.5,
                                "events": [{"time": 0.5, "operation": "Step"}]}}]})");
  Animator& a = MakeAnimator("once");
  a.GetObject().AddComponent<Listener>();
  Frames(2);  // clip time 0.5: the end is reached, not passed
  EXPECT_EQ(Count("listener Step"), 0u);
  // The first of these frames goes past 0.5 and fires the event; the other nine show that a clip
  // holding its end does not fire it again.
  Frames(10);
  EXPECT_EQ(Count("listener Step"), 1u);
}

TEST_F(AnimationTest, ClipEventReachesReceivableOperationsOfTheAnimatorsObjectOnly) {
  // Frame one covers the events at 0.1 and 0.2, frame two those at 0.3 and 0.4, and frame three
  // the one at 0.6. Poke is bound but not receivable and NoSuchOperation does not exist, so
  // neither may leave a journal line.
  WriteController("talker",
                  R"({"states": [{"name": "Talk", "clip": {"name": "talk", "length": 1, "loop": true,
    "events": [{"time": 0.1, "operation": "Step"}, {"time": 0.2, "operation": "Poke"},
               {"time": 0.3, "operation": "NoSuchOperation"},
               {"time": 0.4, "operation": "Say", "argument": "hello"},
               {"time": 0.6, "operation": "Say"}]}}]})");
  Animator& a = MakeAnimator("talker");
  a.GetObject().AddComponent<Listener>().label = "first";
  a.GetObject().AddComponent<Listener>().label = "second";
  // The child's listener must stay silent, because events go to the animator's own object and not
  // down the hierarchy.
  engine_.CreateObject("Child", &a.GetObject()).AddComponent<Listener>().label = "child";
  Frames(2);
  EXPECT_THAT(Journal(), ElementsAre("first Step", "second Step", "first Say hello", "second Say hello"));

  Frames(1);  // "Say" without its argument is refused, not called
  EXPECT_EQ(Journal().size(), 4u);
  EXPECT_TRUE(log_->Contains("animation event Say on Deer refused by Listener"));
}

TEST_F(AnimationTest, EventThatDeactivatesItsObjectEndsTheStepAndTheAnimatorStartsOver) {
  // Both events of Flash lie within the first 0.25 s frame, so Step would follow Hide in the same
  // animation step if that step were not cut short.
  WriteController("popup", R"({"default_state": "Hidden", "states": [
    {"name": "Hidden", "clip": {"name": "hidden", "length": 1, "loop": true}},
    {"name": "Flash", "clip": {"name": "flash", "length": 0.5,
                               "events": [{"time": 0.1, "operation": "Hide"},
                                          {"time": 0.2, "operation": "Step"}]}}
  ]})");
  Animator& a = MakeAnimator("popup");
  Object& popup = a.GetObject();
  popup.AddComponent<Listener>();
  for (int shown = 1; shown <= 2; ++shown) {
    // This changes nothing in the first round, as the object starts active; in the second it
    // brings back the object that Hide switched off.
    popup.SetActive(true);
    a.Play("Flash");
    Frames(1);
    EXPECT_FALSE(popup.ActiveSelf());
    EXPECT_EQ(Count("listener Hide"), static_cast<size_t>(shown));
    // Going inactive has already put the animator back in its default state, without waiting for
    // the object to return.
    EXPECT_TRUE(a.IsInState("Hidden"));
  }
  EXPECT_EQ(Count("listener Step"), 0u);
}

TEST_F(AnimationTest, PlayJumpsToAStateAndRestartsThePlayingOne) {
  // No default state is given, so the first one listed is where the animator starts; the exit from
  // Idle below depends on that.
  WriteController("dying", R"({"states": [
    {"name": "Idle", "clip": {"name": "idle", "length": 1, "loop": true}, "behaviours": ["JournalA"]},
    {"name": "Death", "clip": {"name": "death", "length": 2}, "behaviours": ["JournalA"]}]})");
  Animator& a = MakeAnimator("dying");
  Frames(1);
  Journal().clear();

  a.Play("Death");
  EXPECT_EQ(a.CurrentStateName(), "Death");
  EXPECT_EQ(a.NormalizedTime(), 0.0);
  EXPECT_THAT(Journal(), IsEmpty());  // callbacks wait for the animation step
  Frames(1);
  // Play swaps the state at once, but the old state's exit is still owed and comes first in the
  // next step. Unlike a state reached by a transition, the new one is also updated in the step
  // that enters it.
  EXPECT_THAT(Journal(), ElementsAre("a exit Idle", "a enter Death", "a update Death"));
  EXPECT_DOUBLE_EQ(a.StateTime(), 0.25);

  Journal().clear();
  a.Play("Death");
  EXPECT_EQ(a.StateTime(), 0.0);
  Frames(1);
  // Play on the state already playing is a real restart, with an exit and a new entry, while an
  // any-state transition into the playing state is not taken.
  EXPECT_THAT(Journal(), ElementsAre("a exit Death", "a enter Death", "a update Death"));

  a.Play("Nowhere");
  EXPECT_TRUE(a.IsInState("Death"));
  EXPECT_TRUE(log_->Contains("has no state \"Nowhere\""));
}

TEST_F(AnimationTest, DisabledOrInactiveAnimatorDoesNotAdvanceAndStartsOverWhenBack) {
  WriteController("walker", kWalker);
  Animator& a = MakeAnimator("walker");
  a.GetObject().AddComponent<Listener>();
  a.SetBool("Moving", true);
  a.Play("Walk");
  Frames(1);

  a.SetEnabled(false);
  a.SetBool("Moving", true);  // written while disabled: kept
  // Eight frames are 2 s, long enough for a running Walk to pass its event twice.
  Frames(8);
  EXPECT_EQ(Count("listener Step"), 0u);
  EXPECT_TRUE(a.IsInState("Idle"));  // back at the default state, and not moved on by "Moving"
  EXPECT_EQ(a.StateTime(), 0.0);
  a.SetEnabled(true);
  Frames(1);
  // Disabling resets the state but keeps the parameters, so the stored Moving leads to Walk on the
  // first frame back.
  EXPECT_TRUE(a.IsInState("Walk"));

  // A value other than the default of 1, so that the reset checked below can be seen.
  a.SetFloat("Speed", 3);
  a.GetObject().SetActive(false);
  Frames(8);
  EXPECT_EQ(Count("listener Step"), 0u);
  a.GetObject().SetActive(true);
  EXPECT_TRUE(a.IsInState("Idle"));
  // Deactivating the object goes further than disabling the animator: parameters return to their
  // defaults too.
  EXPECT_FALSE(a.GetBool("Moving"));
  EXPECT_EQ(a.GetFloat("Speed"), 1.0f);
}

TEST_F(AnimationTest, ClipTimeFollowsAnimatorAndStateSpeeds) {
  WriteController("speeds", R"({"states": [
    {"name": "Normal", "clip": {"name": "normal", "length": 2, "loop": true}},
    {"name": "Slow", "clip": {"name": "slow", "length": 2, "loop": true}, "speed": 0.5}]})");
  struct Case {
    float animator_speed;
    const char* state;
    double time_after_half_a_second;
  };
  // Two frames make 0.5 s, which is multiplied by both speeds: 2 on Slow gives 0.5 * 2 * 0.5 =
  // 0.5. A negative animator speed holds the clip still and does not play it backwards.
  const Case cases[] = {
      {1, "Normal", 0.5}, {2, "Normal", 1.0}, {2, "Slow", 0.5}, {0, "Normal", 0}, {-1, "Normal", 0}};
  for (const Case& c : cases) {
    Animator& a = MakeAnimator("speeds");
    a.speed = c.animator_speed;
    a.Play(c.state);
    Frames(2);
    EXPECT_DOUBLE_EQ(a.StateTime(), c.time_after_half_a_second) << c.animator_speed << " " << c.state;
    // The clips are 2 s long, so the normalized time is half the state time.
    EXPECT_DOUBLE_EQ(a.NormalizedTime(), c.time_after_half_a_second / 2);
    engine_.DestroyImmediate(a.GetObject());
  }
}

TEST_F(AnimationTest, UnscaledAnimatorPlaysWhileTheGameIsPaused) {
  WriteController("walker", kWalker);
  Animator& game = MakeAnimator("walker");
  Animator& panel = MakeAnimator("walker", "Panel");
  panel.unscaled_time = true;
  // A time scale of 0 gives scaled animators no time at all, while the panel still receives both
  // 0.25 s frames.
  engine_.GetTime().time_scale = 0;
  Frames(2);
  EXPECT_EQ(game.StateTime(), 0.0);
  EXPECT_DOUBLE_EQ(panel.StateTime(), 0.5);
}

TEST_F(AnimationTest, AnimatorsShareTheControllerLoadedOncePerFile) {
  WriteController("walker", kWalker);
  Animator& first = MakeAnimator("walker");
  Animator& second = MakeAnimator("walker", "Doe");
  // Two animators without a controller would also compare equal below, so null is ruled out first.
  ASSERT_NE(first.Controller(), nullptr);
  EXPECT_EQ(first.Controller(), second.Controller());
  // The file is overwritten after it was loaded. The third animator still starting in Idle shows
  // that the first load is reused and the file is not read again.
  WriteController("walker", R"({"states": [{"name": "Other", "clip": {"name": "other", "length": 1}}]})");
  EXPECT_EQ(MakeAnimator("walker", "Fawn").CurrentStateName(), "Idle");
}

TEST_F(AnimationTest, UnknownOrMistypedParameterIsIgnoredAndLoggedOnce) {
  WriteController("walker", kWalker);
  Animator& a = MakeAnimator("walker");
  for (int i = 0; i < 3; ++i) a.SetFloat("Sped", 2);
  // Speed exists but is a float, so the bool write is dropped instead of converted, and the value
  // stays 1.
  a.SetBool("Speed", true);
  EXPECT_EQ(a.GetFloat("Sped"), 0.0f);
  EXPECT_EQ(a.GetFloat("Speed"), 1.0f);
  // Three writes and one read used the wrong name, yet it is reported a single time.
  EXPECT_EQ(log_->Count("no float parameter \"Sped\""), 1u);
  EXPECT_EQ(log_->Count("no bool parameter \"Speed\""), 1u);

  // Slots reach the same parameters and share the same once-only report; a missing one is ignored.
  const int sped = a.ParameterId("Sped", ParameterType::Float);
  const int speed = a.ParameterId("Speed", ParameterType::Float);
  // A name that is not found gives -1, which the calls below accept: the write does nothing and
  // the read returns 0.
  EXPECT_EQ(sped, -1);
  a.SetFloat(sped, 3);
  a.SetFloat(speed, 2.5f);
  EXPECT_EQ(a.GetFloat("Speed"), 2.5f);
  EXPECT_EQ(a.GetFloat(speed), 2.5f);
  EXPECT_EQ(a.GetFloat(sped), 0.0f);
  EXPECT_EQ(log_->Count("no float parameter \"Sped\""), 1u);
}

TEST_F(AnimationTest, AParameterNamedByTextBeforeTheControllerFirstLoadsIsFound) {
  // A name no other test uses: it is interned only when the controller loads, after the call began.
  WriteController("fresh", R"({"parameters": [{"name": "FirstSeenHere", "type": "bool"}],
    "states": [{"name": "Idle", "clip": {"name": "idle", "length": 1}}]})");
  Animator& a = MakeAnimator("fresh");
  a.SetBool("FirstSeenHere", true);
  EXPECT_TRUE(a.GetBool(a.ParameterId("FirstSeenHere", ParameterType::Bool)));
  EXPECT_FALSE(log_->Contains("FirstSeenHere"));
}

TEST_F(AnimationTest, AnimatorWithABadControllerLogsTheFileAndElementAndStaysStill) {
  WriteController("broken", R"({"states": [{"name": "Idle", "clip": {"name": "idle", "length": 0}}]})");
  Animator& a = MakeAnimator("broken");
  // Two frames with one expected log line show that the failure is not reported again on each
  // frame.
  Frames(2);
  EXPECT_EQ(a.CurrentStateName(), "");
  EXPECT_EQ(a.Controller(), nullptr);
  EXPECT_EQ(log_->Count((Folder() / "broken.json").string() +
                        ": state \"Idle\", clip: \"length\": must not be below 0.01"),
            1u);
}

// In a scene file, an animator whose controller cannot be loaded fails the whole load, like any other bad
// field: the game must not run on with creatures that never animate.
TEST_F(AnimationTest, SceneWithABadControllerFailsToLoadAndKeepsTheCurrentScene) {
  WriteController("walker", kWalker);
  // The number 1e999 is beyond the range of a double, so this controller cannot be read as a valid
  // length.
  WriteController("broken", R"({"states": [{"name": "Idle", "clip": {"name": "idle", "length": 1e999}}]})");
  // The scenes folder sits beside the animators folder, under the root that the fixture gives the
  // engine.
  std::filesystem::path scenes = Folder().parent_path() / "scenes";
  std::filesystem::create_directories(scenes);
  auto scene = [&](const std::string& name, const std::string& controller) {
    std::ofstream(scenes / (name + ".json"))
        << R"({"objects": [{"name": "Herd", "children": [{"name": "Deer", "components": [
               {"type": "Animator", "controller": ")" +
               controller + R"("}]}]}]})";
  };
  scene("good", "walker");
  scene("broken", "broken");
  scene("missing", "nowhere");
  engine_.LoadSceneNow("good");
  for (const char* name : {"broken", "missing"}) {
    // The exception is caught by hand because its text is checked as well: it has to name the
    // scene file, the object's path, the component and the field.
    try {
      engine_.LoadSceneNow(name);
      ADD_FAILURE() << name << " loaded";
    } catch (const LoadError& e) {
      EXPECT_THAT(e.what(),
                  HasSubstr(std::string(name) +
                            R"(.json: object "Herd/Deer", component "Animator", field "controller": )"));
    }
  }
  // Both failed loads must leave the earlier scene in place, with its animator still working.
  EXPECT_EQ(engine_.ActiveScene().Name(), "good");
  EXPECT_EQ(engine_.FindPath("Herd/Deer")->GetComponent<Animator>()->CurrentStateName(), "Idle");
}

// This test does without the fixture, which adds an animation system, and therefore registers the
// types and the log sink itself.
TEST(AnimatorWithoutSystem, SaysTheEngineLacksTheAnimationSystem) {
  RegisterAnimationTypes();
  auto log = std::make_shared<RingLogSink>();
  Log::AddSink(log);
  Engine engine;
  Animator& a = engine.CreateObject("Deer").AddComponent<Animator>();
  a.controller = "walker";
  // Setting a parameter when there is no system to load the controller must be harmless.
  a.SetBool("Moving", true);
  engine.RunFrame(0.25f);
  Log::RemoveSink(log);
  EXPECT_TRUE(log->Contains("animator on Deer: the engine has no AnimationSystem"));
}

}  // namespace
}  // namespace wh::test
