// The HUD radar's frame on the real game scene, headless, with the main spawner holding 60 or 1,000
// creatures around the player: the refresh reads the spawner's own list and moves one dot graphic, so its
// cost follows the creatures listed, with no scan of the scene. Counters: us_per_refresh, creatures, shown.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/game/game_scene.h"
#include "engine/ui/dot_cloud.h"
#include "game/ui/radar.h"

namespace {

using namespace wh;

void BM_RadarRefresh(benchmark::State& state) {
  const int population = static_cast<int>(state.range(0));
  GameScene game;
  game.FillPopulation(population);
  for (int i = 0; i < 60; ++i) game.engine.RunFrame(1.0f / 60.0f);
  Radar& radar = *game.level->radar;

  double total_us = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    radar.OnFrame();
    total_us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  }
  int shown = 0;
  for (const DotCloud::Dot& dot : radar.blips->Dots()) shown += dot.color.a > 0 ? 1 : 0;
  state.counters["us_per_refresh"] = total_us / static_cast<double>(state.iterations());
  state.counters["creatures"] = game.level->spawn_controller->SpawnedCount();
  state.counters["shown"] = shown;
}
BENCHMARK(BM_RadarRefresh)->Arg(60)->Arg(1000)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace
