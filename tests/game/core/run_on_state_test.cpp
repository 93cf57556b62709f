/*
 * Runs a counting component under each RunType and checks when, and how often, RunOnState calls
 * RunMethod. Make builds the component on an inactive object, then activation and simulated frames
 * drive it. The recorded game times let the periodic tests check the spacing of runs as well as
 * their number.
 */
#include "game/core/run_on_state.h"

#include "../game_test.h"
#include "engine/core/type_registry.h"

namespace wh::testing {
namespace {

// Counts its runs, with the game time of each.
class CountingRun : public RunOnState {
 public:
  static void Describe(TypeBuilder<CountingRun>& t) { t.Inherit<RunOnState>(); }
  void RunMethod() override { times.push_back(GetEngine().GetTime().time); }
  std::vector<double> times;
};

class RunOnStateTest : public GameTest {
 protected:
  RunOnStateTest() { Registry::Register<CountingRun>("CountingRun"); }
  // Adds the component to an inactive object so that the fields are set before it is created.
  CountingRun& Make(RunType run, float frequency = 1) {
    Object& object = engine.CreateObject("Runner");
    object.SetActive(false);
    CountingRun& c = object.AddComponent<CountingRun>();
    c.Run = run;
    c.RunFrequency = frequency;
    // Activation comes last because the chosen run type already matters at creation; set any
    // later, OnCreate and OnActivate would miss their moment.
    object.SetActive(true);
    return c;
  }
};

// One run type with the number of runs expected over a fixed life of five frames, interrupted by
// one deactivation.
struct LifeCase {
  RunType run;
  size_t runs;  // after 3 frames, a deactivation and reactivation, then 2 more frames
};

class RunOnStateLife : public RunOnStateTest, public ::testing::WithParamInterface<LifeCase> {};

// Expected counts follow from the sequence: OnActivate runs at the first activation and at the
// second, giving 2, while OnFrame runs in 3 + 2 = 5 frames. OnCreate and OnFirstFrame do not
// repeat on reactivation. For OnPhysicsStep, five frames hold 25 steps, less the 5 that precede
// the start call, which leaves 20.
TEST_P(RunOnStateLife, RunsAtTheChosenMoment) {
  CountingRun& c = Make(GetParam().run);
  Frames(3);
  c.GetObject().SetActive(false);
  c.GetObject().SetActive(true);
  Frames(2);
  EXPECT_EQ(c.times.size(), GetParam().runs);
}

// Frames of 0.1 s are five physics steps each; the first frame's steps come before the start call.
INSTANTIATE_TEST_SUITE_P(Utilities, RunOnStateLife,
                         ::testing::Values(LifeCase{RunType::None, 0}, LifeCase{RunType::OnCreate, 1},
                                           LifeCase{RunType::OnActivate, 2},
                                           LifeCase{RunType::OnFirstFrame, 1}, LifeCase{RunType::OnFrame, 5},
                                           LifeCase{RunType::OnPhysicsStep, 20}),
                         [](const auto& info) {
                           // The case is named after the enum's JSON text, so test names follow
                           // the names used in scene data.
                           return std::string(
                               FieldTraits<RunType>::ToJson(info.param.run).template get<std::string>());
                         });

TEST_F(RunOnStateTest, PeriodicallyRunsAtOnceThenEveryPeriodOfGameTime) {
  CountingRun& c = Make(RunType::Periodically, 2);
  Frames(1);
  double start = engine.GetTime().time;
  ASSERT_EQ(c.times.size(), 1u) << "the first run is immediate";
  // The frame beyond 4.0 s leaves room for rounding in the summed time, while the next run at 6 s
  // stays out of reach.
  Frames(41);  // 4.1 s
  ASSERT_EQ(c.times.size(), 3u);
  EXPECT_NEAR(c.times[1] - start, 2.0, 1e-4);
  EXPECT_NEAR(c.times[2] - start, 4.0, 1e-4);
}

TEST_F(RunOnStateTest, PeriodicallyWaitsWhileTheTimeScaleIsZero) {
  CountingRun& c = Make(RunType::Periodically, 2);
  Frames(1);
  engine.GetTime().time_scale = 0;
  // These 100 frames would cover five periods at normal scale, yet no game time passes. Afterwards
  // 21 frames, 2.1 s, complete just one period.
  Frames(100);
  EXPECT_EQ(c.times.size(), 1u);
  engine.GetTime().time_scale = 1;
  Frames(21);
  EXPECT_EQ(c.times.size(), 2u);
}

TEST_F(RunOnStateTest, FieldsComeFromSceneDataByName) {
  const TypeInfo& type = Registry::Of<CountingRun>();
  CountingRun& c = engine.CreateObject("Runner").AddComponent<CountingRun>();
  struct NoRefs : RefResolver {
    void Resolve(const std::string&, std::function<void(Object&)>) override {}
  } no_refs;
  type.FindField("Run")->from_json(c, "Periodically", no_refs);
  type.FindField("RunFrequency")->from_json(c, 0.5, no_refs);
  EXPECT_EQ(c.Run, RunType::Periodically);
  EXPECT_EQ(static_cast<int>(c.Run), 100);
  EXPECT_EQ(c.RunFrequency, 0.5f);
}

}  // namespace
}  // namespace wh::testing
