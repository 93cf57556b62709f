/*
 * Builds the systems of a run, registers them with the engine and takes them out again on
 * destruction. A null window selects the null audio output and leaves out downloads; a null
 * renderer leaves out the UI layer.
 */
#include "app/platform.h"

#include <filesystem>

#include "engine/render/ui_layer.h"
#include "game/core/static_data.h"

namespace wh {

Platform::Platform(Engine& engine, PrefsSystem& prefs, Window* window, Renderer* renderer)
    : engine_(engine),
      prefs_(prefs),
      animation_(std::filesystem::path(engine.Config().data_dir) / "animators"),
      audio_(engine.GetTime(), window ? AudioOutput::Default : AudioOutput::Null,
             std::filesystem::path(engine.Config().data_dir) / "sound"),
      ui_(engine),
      render_(engine, renderer, window) {
  engine.AddSystem(physics_);
  engine.AddSystem(animation_);
  engine.AddSystem(audio_);
  engine.AddSystem(ui_);
  if (renderer) {
    ui_layer_ = std::make_unique<UiLayer>(ui_, engine.Config().data_dir);
    render_.AddScreenLayer(*ui_layer_);
  }
  engine.AddSystem(render_);
  if (window) {
    downloads_ = std::make_unique<DownloadSystem>();
    engine.AddSystem(*downloads_);
  }
  engine.AddSystem(prefs_);
  StaticData::UsePreferences(prefs_.Store());
}

Platform::~Platform() {
  engine_.Shutdown();  // colliders, animators and sources let go of their systems first
  // The systems other than prefs_, which belongs to the caller, are members destroyed right after
  // this body, so they must leave the engine while they still exist.
  for (EngineSystem* system :
       std::initializer_list<EngineSystem*>{&prefs_, &render_, &ui_, &audio_, &animation_, &physics_}) {
    engine_.RemoveSystem(*system);
  }
  if (downloads_) engine_.RemoveSystem(*downloads_);
}

}  // namespace wh
