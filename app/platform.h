// The platform systems every run has, in the order the frame loop drives them, and the one explicit
// list of component types that scene data may name.
#pragma once

#include <memory>

#include "engine/animation/animation_system.h"
#include "engine/audio/audio_system.h"
#include "engine/automation/prefs_system.h"
#include "engine/core/engine.h"
#include "engine/net/downloads.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui_system.h"

namespace wh {

class Renderer;
class Window;

// Physics, animation, audio, UI, rendering and the preference store, added to `engine` in that order:
// UI layouts are current before rendering, and the store commits last in the frame. Without a window
// (headless) nothing of SDL video, GL or a sound card is touched.
class Platform {
 public:
  Platform(Engine& engine, PrefsSystem& prefs, Window* window, Renderer* renderer);
  ~Platform();
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  UiSystem& Ui() { return ui_; }
  RenderSystem& Render() { return render_; }

 private:
  Engine& engine_;
  PrefsSystem& prefs_;
  PhysicsWorld physics_;
  AnimationSystem animation_;
  AudioSystem audio_;
  UiSystem ui_;
  RenderSystem render_;
  std::unique_ptr<ScreenLayer> ui_layer_;
  std::unique_ptr<DownloadSystem> downloads_;  // only with a window: a headless run stays off the network
};

}  // namespace wh
