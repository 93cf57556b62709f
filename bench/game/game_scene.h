// The real game scene loaded headless with every system a run has, for the game benchmarks: the level's
// controller, its player, and a way to fill the main spawner's population at once.
#pragma once

#include <memory>
#include <string>

#include "engine/animation/animation_system.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/preferences.h"
#include "engine/ui/ui_system.h"
#include "game/core/main_conroller.h"
#include "game/core/static_data.h"
#include "game/player/player_controller.h"
#include "game/register_game.h"
#include "game/spawning/ant_controller.h"
#include "game/spawning/bot_controller.h"

namespace wh {

struct GameScene {
  GameScene() {
    RegisterAllTypes();
    StaticData::UsePreferences(*prefs);
    engine.AddSystem(physics);
    engine.AddSystem(audio);
    engine.AddSystem(animation);
    engine.AddSystem(ui);
    engine.LoadSceneNow("game");
    level = MainConroller::Instance();
    player = level->player.Get();
  }
  ~GameScene() { engine.Shutdown(); }

  // The main spawner holds `population` creatures, placed at once rather than one per cycle (filling 1,000
  // by the cycle takes minutes of game time), in a ring wide enough that a walk leaves nobody behind.
  void FillPopulation(int population) {
    BotController& spawner = *level->spawn_controller;
    spawner.max_objects = population;
    spawner.destroy_radius_sqr = 150 * 150;
    for (int i = spawner.SpawnedCount(); i < population; ++i) spawner.Spawn("");
  }
  // Creatures placed by both spawners.
  int Creatures() const {
    int n = level->spawn_controller->SpawnedCount();
    if (level->spawnAnt) n += level->spawnAnt->SpawnedCount();
    return n;
  }

  const std::string data = WH_SOURCE_DIR "/data";
  std::unique_ptr<Preferences> prefs = Preferences::InMemory();
  Engine engine{EngineConfig{data, 7}};
  PhysicsWorld physics;
  AudioSystem audio{engine.GetTime(), AudioOutput::Null, data + "/sound"};
  AnimationSystem animation{data + "/animators"};
  UiSystem ui{engine};
  MainConroller* level = nullptr;
  PlayerController* player = nullptr;
};

}  // namespace wh
