// A scene file with a camera, a light, models and a UI canvas, run through the engine with the render
// system and the UI layer, photographed the way `--screenshot FILE --frames N` does it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/render/gl_backend.h"
#include "engine/render/render_system.h"
#include "engine/render/render_types.h"
#include "engine/render/ui_layer.h"
#include "engine/render/window.h"
#include "engine/ui/register_ui.h"

namespace wh {
namespace {

namespace fs = std::filesystem;

// The HUD rectangles are anchored with zero anchors and pivots, so their positions are plain pixel
// offsets that the pixel checks repeat. The two bars share one rectangle, and the dark one shows
// only where the half fill leaves it uncovered.
const char* kScene = R"({"objects": [
  {"name": "Camera", "position": [0, 1.5, -6], "rotation": [8, 0, 0], "components": [{"type": "Camera"}]},
  {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light", "intensity": 1.03}]},
  {"name": "Lion", "position": [-1.5, 0, 0], "rotation": [0, 90, 0],
   "components": [{"type": "ModelRenderer", "model": "lion"}]},
  {"name": "Zebra", "position": [1.5, 0, 0], "rotation": [0, -90, 0],
   "components": [{"type": "ModelRenderer", "model": "zebra"}]},
  {"name": "Hud", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
    {"name": "Bar back", "components": [
      {"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [0, 0], "pivot": [0, 0],
       "anchored_position": [40, 640], "size_delta": [400, 36]},
      {"type": "Image", "color": [0.15, 0.15, 0.15, 1]}]},
    {"name": "Bar fill", "components": [
      {"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [0, 0], "pivot": [0, 0],
       "anchored_position": [40, 640], "size_delta": [400, 36]},
      {"type": "Image", "color": [0.85, 0.1, 0.1, 1], "fill_method": "Horizontal", "fill_amount": 0.5}]},
    {"name": "Message", "components": [
      {"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [0, 0], "pivot": [0, 0],
       "anchored_position": [40, 40], "size_delta": [600, 50]},
      {"type": "Text", "text": "升级!", "font_size": 40, "color": [1, 0.85, 0.2, 1]}]}]}
]})";

TEST(SceneComponents, AScreenshotOfASceneShowsItsModelsAndItsUi) {
  // Types have to be registered before the scene loads, because the JSON refers to components by
  // type name.
  RegisterRenderTypes();
  RegisterUiTypes();
  fs::path dir = fs::path(WH_BINARY_DIR) / "render-artifacts" / "scene-data";
  // Clears what an earlier run left, as creating the symlink would throw if it already existed.
  // Removing the tree deletes the link itself, not the models it points to.
  fs::remove_all(dir);
  fs::create_directories(dir / "scenes");
  fs::create_symlink(WH_SOURCE_DIR "/data/models", dir / "models");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the engine reads it.
  std::ofstream(dir / "scenes" / "shot.json") << kScene;

  WindowSettings settings;
  settings.vsync = false;
  Window window(settings);
  Renderer renderer(std::make_unique<GlBackend>());
  ASSERT_TRUE(renderer.LoadFont());
  Engine engine(EngineConfig{dir.string()});
  RenderSystem render(engine, &renderer, &window);
  UiSystem ui(engine);
  UiLayer ui_layer(ui, dir.string());
  render.AddScreenLayer(ui_layer);
  engine.AddSystem(ui);
  engine.AddSystem(render);
  engine.LoadSceneNow("shot");

  std::string path = WH_BINARY_DIR "/render-artifacts/scene_from_data.png";
  // Without this, a picture from an earlier run could satisfy the checks when no new one was
  // written.
  fs::remove(path);
  ASSERT_TRUE(RunAndScreenshot(engine, render, path, 3));
  std::optional<Image> shot = LoadPng(path);
  ASSERT_TRUE(shot.has_value());
  // The pixel coordinates below assume exactly this size, so the test stops here if it differs.
  ASSERT_EQ(shot->width, 1280);
  ASSERT_EQ(shot->height, 720);
  EXPECT_EQ(render.LastFrame().models, 2);

  auto rgb = [&](int x, int y) {
    const uint8_t* p = shot->At(x, y);
    return glm::ivec3(p[0], p[1], p[2]);
  };
  // The zebra's white body stands right of the centre, the lion's tan body left of it.
  int white = 0, tan = 0;
  // The picture is split at its centre column, 640. White needs blue above 200 and tan needs it
  // below 110, so no pixel can match both.
  for (int y = 300; y < 520; ++y) {
    for (int x = 640; x < 1100; ++x) white += rgb(x, y).r > 220 && rgb(x, y).b > 200 ? 1 : 0;
    for (int x = 180; x < 640; ++x)
      tan += rgb(x, y).r > 150 && rgb(x, y).b < 110 && rgb(x, y).g > 100 ? 1 : 0;
  }
  EXPECT_GT(white, 400);
  EXPECT_GT(tan, 400);
  // The bar is red to its middle, dark after.
  int red = 0;
  // Row 658 is the middle of the bar (640 + 36 / 2), and half of its 400 columns should be red.
  for (int x = 40; x < 440; ++x) red += rgb(x, 658).r > 150 ? 1 : 0;
  EXPECT_NEAR(red, 200, 2);
  // The message has yellow ink inside its rectangle.
  int ink = 0;
  // These bounds are the Message rectangle: 600 x 50 pixels from (40, 40).
  for (int y = 40; y < 90; ++y) {
    for (int x = 40; x < 640; ++x) ink += rgb(x, y).r > 200 && rgb(x, y).g > 160 && rgb(x, y).b < 120 ? 1 : 0;
  }
  EXPECT_GT(ink, 150);
  // Both systems are declared after the engine and so are destroyed before it. Taking them out
  // first keeps the engine from being left with systems that no longer exist.
  engine.RemoveSystem(render);
  engine.RemoveSystem(ui);
}

}  // namespace
}  // namespace wh
