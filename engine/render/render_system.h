// The engine's rendering step (frame order step 7): gathers the scene's cameras, lights, models, sprites,
// texts, particles and terrain, draws them, then the screen layers (the UI) on top, and presents.
// Headless runs add it without a renderer: render settings and components still work, nothing is drawn.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/model.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"

namespace wh {

class Window;

// Something drawn over the 3D scene in screen pixels, such as the UI canvases.
class ScreenLayer {
 public:
  virtual ~ScreenLayer() = default;
  // Called once per rendered frame between the 3D scene and EndFrame; `screen_size` is in pixels.
  virtual void DrawScreen(Renderer& renderer, glm::ivec2 screen_size) = 0;
};

class RenderSystem : public EngineSystem {
 public:
  // `renderer` and `window` may be null (headless); neither is owned. Models load from <data>/models.
  explicit RenderSystem(Engine& engine, Renderer* renderer = nullptr, Window* window = nullptr);

  // Sky, fog and ambient light: what day and night lighting writes.
  RenderSettings& Settings() { return settings_; }
  // Layers draw in the order added.
  void AddScreenLayer(ScreenLayer& layer) { layers_.push_back(&layer); }
  void RemoveScreenLayer(ScreenLayer& layer) { std::erase(layers_, &layer); }
  // The drawing size when there is no window.
  void SetScreenSize(glm::ivec2 size) { screen_size_ = size; }
  glm::ivec2 ScreenSize() const;
  // Saves the next rendered frame as PNG at `path`.
  void RequestScreenshot(std::string path) { screenshot_ = std::move(path); }
  const FrameStats& LastFrame() const { return last_; }
  const ModelLibrary& Models();
  bool IsHeadless() const { return renderer_ == nullptr; }

  void Render() override;

 private:
  void DrawScene();
  // The model called `name`, or null after logging once that `user` names a model that does not exist.
  const Model* FindModel(const ModelLibrary& models, const std::string& name, const Object& user);
  Engine& engine_;
  Renderer* renderer_;
  Window* window_;
  RenderSettings settings_;
  std::vector<ScreenLayer*> layers_;
  glm::ivec2 screen_size_{1280, 720};
  std::optional<std::string> screenshot_;
  std::optional<ModelLibrary> models_;
  std::vector<std::string> missing_models_;  // logged once each
  FrameStats last_;
};

// Runs `frames` frames of `engine` (1/60 s each) and saves the last one as a PNG at `path`: the
// `--screenshot FILE --frames N` option. False when nothing could be drawn or written.
bool RunAndScreenshot(Engine& engine, RenderSystem& render, const std::string& path, int frames);

}  // namespace wh
