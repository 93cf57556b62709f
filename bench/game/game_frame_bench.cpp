// A whole game frame on the real game scene, headless: the main spawner holding a population of creatures
// around a player who walks a fixed circle, a herd of six following it, every system on. Counters:
// ms_per_frame, creatures (placed by both spawners) and allocs_per_frame (heap allocations counted by the
// counting allocator of bench/counting_allocator.h), at 60 and at 1,000 creatures; a frame with 1,000 more
// ambient animals; and the autopilot's own share of a frame at the same populations.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>

#include "bench/counting_allocator.h"
#include "bench/game/game_scene.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/render/model_renderer.h"
#include "game/allies/ally.h"
#include "game/allies/ally_controller.h"
#include "game/autopilot/autopilot.h"
#include "game/core/main_conroller.h"
#include "game/player/player_controller.h"

using bench::allocations;

namespace {

using namespace wh;

constexpr float kFrame = 1.0f / 60.0f;

// The scene with the player kept walking.
struct Game : GameScene {
  // Keeps the walker alive and walking: the benchmark measures frames, not a fight to the death.
  void KeepWalking() {
    PlayerStats& stats = player->Stats();
    for (StatType s : {StatType::health, StatType::hunger, StatType::energy}) {
      stats.SetCurrentValue(s, stats.GetMaxValue(s));
    }
    engine.GetInput().SetStick({0.35f, 1.0f});  // a wide circle around the start
  }
};

// Settles the level (falls, first state timers, pools warm), then times frames: counters ms_per_frame and
// allocs_per_frame.
void MeasureFrames(Game& game, benchmark::State& state) {
  for (int i = 0; i < 120; ++i) {  // settle: falls, first state timers, pools warm
    game.KeepWalking();
    game.engine.RunFrame(kFrame);
  }
  double total_ms = 0;
  long allocs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    game.KeepWalking();
    state.ResumeTiming();
    const long before = allocations.load();
    const auto start = std::chrono::steady_clock::now();
    game.engine.RunFrame(kFrame);
    total_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    allocs += allocations.load() - before;
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["ms_per_frame"] = total_ms / frames;
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / frames;
}

void BM_GameFrame(benchmark::State& state) {
  const int population = static_cast<int>(state.range(0));
  Game game;
  game.FillPopulation(population);
  for (const Ref<Ally>& ally : game.level->ally_controller->allies) ally->AddToHerd();
  MeasureFrames(game, state);
  state.counters["creatures"] = game.Creatures();
}
BENCHMARK(BM_GameFrame)->Arg(0)->Arg(60)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(600);

// The same frame with `range(0)` more ambient animals spread over the map, copied from the scene's own in a
// fixed mix: circling birds, zebras walking round a water hole, standing elephants, pinned rhinoceroses and
// hopping mice (the last two with rigid bodies). The main spawner keeps its usual population. Counter
// ambient: the ambient animals in the scene.
void BM_AmbientFrame(benchmark::State& state) {
  const int extra = static_cast<int>(state.range(0));
  Game game;
  struct Kind {
    const char* path;
    int share;  // of every 20
  };
  const Kind kinds[] = {{"AmbientLife/Birds/Meadow flight 2", 8},
                        {"AmbientLife/Grassland/Zebra dancing 1", 6},
                        {"AmbientLife/Grassland/Elephant standing 1", 4},
                        {"AmbientLife/Hills/Rhinoceros resting", 1},
                        {"AmbientLife/Marsh/Mouse hopping 1", 1}};
  Random random(11);
  int made = 0;
  while (made < extra) {
    for (const Kind& kind : kinds) {
      Object* original = game.engine.FindPath(kind.path);
      for (int i = 0; i < kind.share && made < extra; ++i, ++made) {
        Object& copy = game.engine.Instantiate(*original, original->Parent());
        const glm::vec3 p = original->GetTransform().Position();
        copy.GetTransform().SetPosition({random.Range(-170.0f, 170.0f), p.y, random.Range(-170.0f, 170.0f)});
      }
    }
  }
  MeasureFrames(game, state);
  state.counters["ambient"] = static_cast<double>(
      game.engine.FindPath("AmbientLife")->GetComponentsInChildren<ModelRenderer>().size());
}
BENCHMARK(BM_AmbientFrame)->Arg(0)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(600);

// The autopilot's own share of a frame: its look round the creatures, its decision and the input it feeds,
// timed alone (the engine's frame runs untimed around it). Counters: us_per_frame, allocs_per_frame.
void BM_AutopilotFrame(benchmark::State& state) {
  const int population = static_cast<int>(state.range(0));
  Game game;
  game.FillPopulation(population);
  Autopilot* autopilot = Autopilot::Instance();
  autopilot->SetActive(true);
  autopilot->SetEnabled(false);  // called by hand below, so that its time is its own
  auto keep_alive = [&] {
    PlayerStats& stats = game.player->Stats();
    for (StatType s : {StatType::health, StatType::hunger, StatType::energy}) {
      stats.SetCurrentValue(s, stats.GetMaxValue(s));
    }
  };
  for (int i = 0; i < 120; ++i) {  // settle, and one whole look round
    keep_alive();
    game.engine.RunFrame(kFrame);
    autopilot->OnFrame();
    autopilot->DeliverInput();
  }
  double total_us = 0;
  long allocs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    keep_alive();
    game.engine.RunFrame(kFrame);
    state.ResumeTiming();
    const long before = allocations.load();
    const auto start = std::chrono::steady_clock::now();
    autopilot->OnFrame();
    autopilot->DeliverInput();
    total_us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    allocs += allocations.load() - before;
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["us_per_frame"] = total_us / frames;
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / frames;
  state.counters["creatures"] = game.Creatures();
}
BENCHMARK(BM_AutopilotFrame)->Arg(60)->Arg(1000)->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace

BENCHMARK_MAIN();
