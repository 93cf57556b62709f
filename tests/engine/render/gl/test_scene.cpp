/*
 * Builds one fixed scene, draws it as a complete frame under chosen options, and converts world
 * points to pixels so tests know where to look. The scene is filled in once, with the bar and text
 * positions derived from where the zebra ends up. Drawing only reads it, so the same scene can be
 * photographed repeatedly with different options. Projected positions match a picture only when
 * they use the camera and size it was drawn with.
 */
#include "tests/engine/render/gl/test_scene.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/terrain_mesh.h"

namespace wh::test {

TestScene MakeTestScene(Renderer& renderer) {
  TestScene scene;
  HeightField& g = scene.ground;
  // 81 samples make 80 cells, so samples are 320 / 80 = 4 units apart and the first and last fall
  // exactly on the edges at -160 and 160.
  g.columns = g.rows = 81;
  g.size = {320.0f, 320.0f};
  g.origin = {-160.0f, 0.0f, -160.0f};
  g.heights.resize(static_cast<size_t>(g.columns * g.rows));
  for (int r = 0; r < g.rows; ++r) {
    for (int c = 0; c < g.columns; ++c) {
      float x = g.origin.x + g.size.x * static_cast<float>(c) / static_cast<float>(g.columns - 1);
      // The size has two components, so its y is the extent along z.
      float z = g.origin.z + g.size.y * static_cast<float>(r) / static_cast<float>(g.rows - 1);
      // Flat where the models stand, gentle hills further out.
      float away = std::max(0.0f, std::hypot(x, z) - 40.0f);
      // Stored row by row. The bracket stays between 0 and 2, so hills never dip below the flat
      // middle. At x 60, z 0 the distance past the flat part is 20, giving 20 * 0.04 * (1 + sin
      // 3), about 0.91.
      g.heights[static_cast<size_t>(r * g.columns + c)] =
          away * 0.04f * (1.0f + std::sin(x * 0.05f) * std::cos(z * 0.07f));
    }
  }
  scene.ground_mesh = renderer.AddMesh(BuildTerrainMesh(g));
  renderer.SetGround(&scene.ground);
  scene.models = ModelLibrary::LoadFolder(WH_SOURCE_DIR "/data/models");

  const char* order[] = {"player", "mouse", "snake",     "wolf",  "boar",       "human",
                         "zebra",  "lion",  "crocodile", "hippo", "rhinoceros", "elephant"};
  // Facing +x, a model's length runs along x: give each a slot that long and centre the whole row.
  auto slot = [](const Model& model) { return model.box_high.z - model.box_low.z + 0.6f; };
  // The total is needed before placing anything, so that the slots as a whole are centred on x 0.
  // Slots of 2 and 4 units would start at -3, with the second running from -1 to 3. Each name must
  // exist in the model folder, as the lookup result is dereferenced unchecked.
  float total = 0.0f;
  for (const char* name : order) total += slot(*scene.models.Find(name));
  float x = -total * 0.5f;
  for (const char* name : order) {
    const Model& model = *scene.models.Find(name);
    float centre_offset = (model.box_high.z + model.box_low.z) * 0.5f;
    // The rotation applies first and turns the model's +z to world +x; the translation then moves
    // it along the row.
    glm::mat4 world = glm::translate(glm::mat4(1.0f), {x + slot(model) * 0.5f + centre_offset, 0.0f, 0.0f}) *
                      glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), {0, 1, 0});
    scene.row.push_back({name, world});
    x += slot(model);
  }
  scene.red_box_centre = {-6.0f, 0.7f, -9.0f};
  for (const Placed& placed : scene.row) {
    if (placed.model != "zebra") continue;
    // The fourth column of the matrix is its translation, the model's origin in the world.
    glm::vec3 at(placed.world[3]);
    // 0.8 is half the bar's width of 1.6, so the bar is centred over that origin.
    scene.world_bar_left = at + glm::vec3(-0.8f, 2.6f, 0.0f);
    scene.floating_text_at = at + glm::vec3(0.0f, 3.4f, 0.0f);
  }

  scene.camera.position = {0.0f, 5.0f, -21.0f};
  // A positive turn around x tips the +z view direction downwards, so the camera looks slightly
  // down on the row from its height of 5.
  scene.camera.rotation = glm::angleAxis(glm::radians(8.0f), glm::vec3(1, 0, 0));
  scene.camera.far_plane = 600.0f;

  // The lines cover rows 50 to 93 and 104 to 147 of a panel covering 40 to 159, which leaves
  // text-free strips at the top and bottom for the ink test.
  scene.text_panel = {{40, 40}, {620, 120}, {0.5f, 0.5f}, 0.0f};
  scene.text_line1 = {{60, 50}, {580, 44}, {0.5f, 0.5f}, 0.0f};
  scene.text_line2 = {{60, 104}, {580, 44}, {0.5f, 0.5f}, 0.0f};
  scene.bar = {{40, 640}, {400, 36}, {0.5f, 0.5f}, 0.0f};
  return scene;
}

FrameStats DrawTestScene(Renderer& renderer, const TestScene& scene, const DrawOptions& options) {
  RenderSettings settings;
  DirectionalLight sun;
  if (options.night) {
    settings.sky = Sky::Night();
    settings.fog = false;
    settings.ambient_intensity = 0.5f;
    sun.intensity = 0.25f;
    sun.color = {0.7f, 0.75f, 1.0f};
  } else {
    settings.ambient_intensity = 0.85f;
    sun.intensity = 1.03f;
  }
  // Submissions belong between BeginFrame and EndFrame, and the latter returns the statistics of
  // the frame.
  renderer.BeginFrame(scene.camera, settings, kShotSize);
  renderer.SetSun(sun);
  renderer.SubmitMesh(scene.ground_mesh, glm::mat4(1.0f));
  // Scaling applies before the translation, so the box grows around its centre and the centre
  // stays where the tests project it.
  glm::mat4 box = glm::scale(glm::translate(glm::mat4(1.0f), scene.red_box_centre), scene.red_box_size);
  renderer.SubmitMesh(static_cast<MeshId>(Primitive::Box), box, {0.9f, 0.05f, 0.05f, options.red_box_alpha});
  if (options.models) {
    for (const Placed& placed : scene.row) {
      // A default pose input each time keeps the models the same from one shot to the next.
      renderer.SubmitModel(*scene.models.Find(placed.model), placed.world, PoseInput{});
    }
  }
  if (options.models) {
    // The bar faces the camera (it looks along +z), its fill grows rightwards from the left end.
    glm::mat4 left = glm::translate(glm::mat4(1.0f), scene.world_bar_left);
    renderer.SubmitWorldSprite(
        {left, scene.world_bar_size, {0.0f, 0.5f}, SpriteAtlas::kWhite, {0.1f, 0.1f, 0.1f, 1.0f}, 0, 0});
    // The camera stands at negative z, so -0.01 moves the fill slightly nearer and keeps it from
    // fighting the back for depth. The pivot is on the left edge, so halving the width from 1.6 to
    // 0.8 pulls in only the right end.
    renderer.SubmitWorldSprite({glm::translate(left, {0, 0, -0.01f}),
                                scene.world_bar_size * glm::vec2(0.5f, 1.0f),
                                {0.0f, 0.5f},
                                SpriteAtlas::kWhite,
                                {0.1f, 0.9f, 0.1f, 1.0f},
                                1,
                                0});
    WorldText text;
    text.world = glm::translate(glm::mat4(1.0f), scene.floating_text_at);
    text.text = "-12";
    text.em_height = 0.8f;
    text.color = {1.0f, 0.1f, 0.1f, 1.0f};
    text.sorting_order = 10;
    renderer.SubmitWorldText(text);
  }
  if (options.ui) {
    renderer.SubmitUiImage({scene.text_panel, SpriteAtlas::kWhite, {0.1f, 0.1f, 0.12f, 1.0f}, {}});
    TextStyle style;
    style.size_px = 32.0f;
    renderer.SubmitUiText({scene.text_line1, "升级!", style, {1.0f, 0.85f, 0.2f, 1.0f}});
    renderer.SubmitUiText({scene.text_line2, "你必须达到等级 3 才能拥有伙伴", style, {1, 1, 1, 1}});
    renderer.SubmitUiImage({scene.bar, SpriteAtlas::kWhite, {0.15f, 0.15f, 0.15f, 1.0f}, {}});
    // The fill uses the same rectangle as the back just submitted, so at 0.5 the dark colour
    // remains visible in the right half.
    Fill fill{FillMethod::Horizontal, scene.bar_fill, 0, true};
    renderer.SubmitUiImage({scene.bar, SpriteAtlas::kWhite, {0.85f, 0.1f, 0.1f, 1.0f}, fill});
  }
  return renderer.EndFrame();
}

glm::vec2 ToScreen(const Camera& camera, glm::vec3 point, glm::ivec2 size) {
  glm::vec4 clip = camera.Projection(static_cast<float>(size.x) / static_cast<float>(size.y)) *
                   camera.View() * glm::vec4(point, 1.0f);
  // Only meaningful for points in front of the camera; one behind it would come out mirrored.
  glm::vec2 ndc = glm::vec2(clip) / clip.w;
  // Maps -1 to 1 onto the picture and flips y, because NDC points up and pixel rows run down. At
  // 1280 x 720, NDC (0.5, 0.5) becomes (960, 180).
  return {(ndc.x * 0.5f + 0.5f) * static_cast<float>(size.x),
          (0.5f - ndc.y * 0.5f) * static_cast<float>(size.y)};
}

}  // namespace wh::test
