// The HUD radar's frame on the real game scene, headless, with the main spawner holding 60 or 1,000
// creatures around the player: the refresh reads the spawner's own list and moves one dot graphic, so its
// cost follows the creatures listed, with no scan of the scene. Counters: us_per_refresh, creatures, shown.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "engine/animation/animation_system.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/preferences.h"
#include "engine/ui/ui_system.h"
#include "game/core/main_conroller.h"
#include "game/core/static_data.h"
#include "game/register_game.h"
#include "game/spawning/bot_controller.h"
#include "game/ui/radar.h"

namespace {

using namespace wh;

void BM_RadarRefresh(benchmark::State& state) {
  const int population = static_cast<int>(state.range(0));
  RegisterAllTypes();
  const std::string data = WH_SOURCE_DIR "/data";
  std::unique_ptr<Preferences> prefs = Preferences::InMemory();
  StaticData::UsePreferences(*prefs);
  Engine engine{EngineConfig{data, 7}};
  PhysicsWorld physics;
  AudioSystem audio{engine.GetTime(), AudioOutput::Null, data + "/sound"};
  AnimationSystem animation{data + "/animators"};
  UiSystem ui{engine};
  for (EngineSystem* system : std::initializer_list<EngineSystem*>{&physics, &audio, &animation, &ui})
    engine.AddSystem(*system);
  engine.LoadSceneNow("game");
  MainConroller& level = *MainConroller::Instance();
  BotController& spawner = *level.spawn_controller;
  spawner.max_objects = population;
  spawner.destroy_radius_sqr = 150 * 150;
  for (int i = spawner.SpawnedCount(); i < population; ++i) spawner.Spawn("");
  for (int i = 0; i < 60; ++i) engine.RunFrame(1.0f / 60.0f);
  Radar& radar = *level.radar;

  double total_us = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    radar.OnFrame();
    total_us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  }
  int shown = 0;
  for (const DotCloud::Dot& dot : radar.blips->Dots()) shown += dot.color.a > 0 ? 1 : 0;
  state.counters["us_per_refresh"] = total_us / static_cast<double>(state.iterations());
  state.counters["creatures"] = spawner.SpawnedCount();
  state.counters["shown"] = shown;
  engine.Shutdown();
}
BENCHMARK(BM_RadarRefresh)->Arg(60)->Arg(1000)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace
