/*
 * Gathers what is drawable in one engine and feeds it to the Renderer each frame. Render draws the
 * scene, saves a requested screenshot and then presents the window. DrawScene goes through the
 * active lists of lights, terrain, scenery, models, sprites, texts and particles between
 * BeginFrame and EndFrame, with the screen layers last. Models, terrain meshes and sprite names
 * are resolved on first use and cached, so failures are logged once instead of every frame.
 */
#include "engine/render/render_system.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/render/active_list.h"
#include "engine/render/camera_component.h"
#include "engine/render/light_component.h"
#include "engine/render/model_renderer.h"
#include "engine/render/particle_system_component.h"
#include "engine/render/scenery.h"
#include "engine/render/screenshot.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/terrain_mesh.h"
#include "engine/render/terrain_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/render/window.h"

namespace wh {
namespace {

// The active lists are shared by all engines in the process, so components of another engine must
// be filtered out here.
template <typename T>
bool Drawable(const T* c, const Engine& engine) {
  return &c->GetEngine() == &engine && c->Enabled();
}

}  // namespace

RenderSystem::RenderSystem(Engine& engine, Renderer* renderer, Window* window)
    : engine_(engine), renderer_(renderer), window_(window) {}

// Without a window the stored size stands in.
glm::ivec2 RenderSystem::ScreenSize() const { return window_ ? window_->DrawableSize() : screen_size_; }

const ModelLibrary& RenderSystem::Models() {
  if (!models_) {
    std::string folder = engine_.Config().data_dir + "/models";
    try {
      models_ = ModelLibrary::LoadFolder(folder);
    } catch (const std::exception& e) {
      Log::Error("models: {}", e.what());
      // An empty library still counts as loaded, so a failed folder is not read again on every
      // frame.
      models_ = ModelLibrary();
    }
    for (const std::string& error : models_->Errors())
      Log::Error("models: {}; that model is left out", error);
  }
  return *models_;
}

void RenderSystem::Render() {
  // Without a renderer the whole pass is skipped, and a requested screenshot stays pending.
  if (!renderer_) return;
  DrawScene();
  // Pixels are read before Present, because the back buffer's contents are not guaranteed after a
  // swap. The request is cleared, so it gives one picture.
  if (screenshot_) {
    SaveScreenshot(*renderer_, *screenshot_);
    screenshot_.reset();
  }
  if (window_) window_->Present();
}

const Model* RenderSystem::FindModel(const ModelLibrary& models, const std::string& name,
                                     const Object& user) {
  const Model* model = models.Find(name);
  // Each missing name is reported once, with the path of the first object that asked for it; later
  // users of the same name are skipped silently.
  if (model == nullptr &&
      std::find(missing_models_.begin(), missing_models_.end(), name) == missing_models_.end()) {
    Log::Error("{}: no model \"{}\" in {}/models", user.Path(), name, engine_.Config().data_dir);
    missing_models_.push_back(name);
  }
  return model;
}

void RenderSystem::DrawScene() {
  const ModelLibrary& models = Models();
  CameraComponent* main = CameraComponent::Main(engine_);
  // With no main camera the scene is still drawn, from a default Camera.
  Camera camera = main ? main->View() : Camera{};
  glm::ivec2 size = ScreenSize();
  Renderer& r = *renderer_;
  r.BeginFrame(camera, settings_, size);

  const LightComponent* sun = nullptr;  // the directional light activated first
  for (const LightComponent* light : ActiveList<LightComponent>::All()) {
    if (!Drawable(light, engine_)) continue;
    if (light->light_type == LightType::Directional) {
      // The smallest ListedSince wins, so the choice does not depend on the order of the list.
      // Further directional lights are ignored, while every drawable point light is passed on.
      if (!sun || light->ListedSince() < sun->ListedSince()) sun = light;
    } else if (light->light_type == LightType::Point) {
      r.AddPointLight({light->GetTransform().Position(), light->color, light->intensity, light->range});
    }
  }
  if (sun) r.SetSun({sun->GetTransform().Forward(), sun->color, sun->intensity});
  for (TerrainRenderer* terrain : ActiveList<TerrainRenderer>::All()) {
    if (!Drawable(terrain, engine_) || !terrain->height_field.IsValid()) continue;
    // A negative id means no mesh has been built yet. Once it is set, changes to the height field
    // do not show unless the id is made negative again.
    if (terrain->mesh < 0) {
      terrain->mesh = r.AddMesh(BuildTerrainMesh(terrain->height_field, TerrainColors{},
                                                 &terrain->vertex_colors, terrain->hide_below));
    }
    r.SubmitMesh(terrain->mesh, terrain->GetTransform().LocalToWorld(), glm::vec4(1.0f),
                 terrain->GetObject().Layer());
  }
  for (Scenery* s : ActiveList<Scenery>::All()) {
    if (!Drawable(s, engine_)) continue;
    const Model* model = FindModel(models, s->model, s->GetObject());
    if (model == nullptr) continue;
    for (const InstanceCell& cell : s->Cells(*model))
      r.SubmitCell(cell, s->GetObject().Layer(), s->draw_distance);
  }
  for (ModelRenderer* m : ActiveList<ModelRenderer>::All()) {
    if (!Drawable(m, engine_)) continue;
    const Model* model = FindModel(models, m->model, m->GetObject());
    if (model == nullptr) continue;
    // The fade scales alpha only: colour alpha 1 with fade 0.4 reaches the renderer as 0.4.
    ModelStyle style{m->color * glm::vec4(1.0f, 1.0f, 1.0f, m->fade), m->GetObject().Layer(), m->blob_shadow};
    r.SubmitModel(*model, m->GetTransform().LocalToWorld(), m->Pose(), style);
  }
  for (SpriteRenderer* s : ActiveList<SpriteRenderer>::All()) {
    if (!Drawable(s, engine_)) continue;
    // The name is remembered even when loading fails, so a missing file is tried and logged once
    // until the sprite name changes.
    if (s->resolved_name != s->sprite) {
      s->resolved = r.Sprites().Find(s->sprite);
      if (s->resolved < 0) s->resolved = r.Sprites().LoadFile(engine_.Config().data_dir + "/" + s->sprite);
      if (s->resolved < 0) Log::Error("{}: no sprite \"{}\"", s->GetObject().Path(), s->sprite);
      s->resolved_name = s->sprite;
    }
    // A sprite that could not be resolved is drawn with sprite 0, as a negative id must not reach
    // the renderer.
    r.SubmitWorldSprite({s->GetTransform().LocalToWorld(), s->size, s->pivot, std::max(s->resolved, 0),
                         s->color, s->sorting_order, s->GetObject().Layer()});
  }
  for (const TextMesh* t : ActiveList<TextMesh>::All()) {
    if (!Drawable(t, engine_)) continue;
    r.SubmitWorldText({t->GetTransform().LocalToWorld(), t->text, t->character_size, t->color,
                       t->sorting_order, t->GetObject().Layer(), t->outline_color, t->outline_width});
  }
  for (const ParticleSystemComponent* p : ActiveList<ParticleSystemComponent>::All()) {
    // The system pointer is null until the component has built one.
    if (Drawable(p, engine_) && p->System()) r.SubmitParticles(*p->System(), p->GetObject().Layer());
  }
  // Layers draw in list order after all world submissions, but before EndFrame closes the frame.
  for (ScreenLayer* layer : layers_) layer->DrawScreen(r, size);
  last_ = r.EndFrame();
}

bool RunAndScreenshot(Engine& engine, RenderSystem& render, const std::string& path, int frames) {
  if (render.IsHeadless()) {
    Log::Error("screenshot {}: a headless run draws nothing", path);
    return false;
  }
  // Runs all but the last frame: with frames = 3, two pass here and the third is captured. A count
  // of 1 or less still runs the captured one. The fixed step keeps the simulated time independent
  // of real speed.
  for (int i = 1; i < frames; ++i) engine.RunFrame(1.0f / 60.0f);
  // The request has to come before the last frame, since Render acts on it only while drawing.
  render.RequestScreenshot(path);
  engine.RunFrame(1.0f / 60.0f);
  return std::filesystem::exists(path);
}

}  // namespace wh
