// Renders terrain, 200 walking creatures with health bars, clouds and a full HUD at 1280x720 through the
// OpenGL backend; then the same with the game's map (its ground, water and every piece of scenery) seen from
// the lookout hilltop and from high above the whole map. Reports the CPU time our renderer spends preparing
// each frame (submission, culling, posing, batching; not the driver), draw calls per frame and frames per
// second. Runs under Xvfb, or with no X server at all through SDL's offscreen driver.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/height_field.h"
#include "engine/render/gl_backend.h"
#include "engine/render/renderer.h"
#include "engine/render/scenery.h"
#include "engine/render/terrain_mesh.h"
#include "engine/render/window.h"

namespace wh {
namespace {

// BM_RenderScene lays these out in rows of 20, so 200 gives ten rows. Its damage texts index the
// creatures up to 9 * 13 = 117, so the count must stay above that.
constexpr int kCreatures = 200;

// Builds a gentle surface from a sine along the columns times a cosine along the rows, so every
// height lies between -2 and 2. The origin is minus half the size, which centres the field on x =
// z = 0.
HeightField Hills() {
  HeightField g;
  g.columns = g.rows = 129;
  g.size = {400.0f, 400.0f};
  g.origin = {-200.0f, 0.0f, -200.0f};
  g.heights.resize(static_cast<size_t>(g.columns * g.rows));
  for (int r = 0; r < g.rows; ++r) {
    for (int c = 0; c < g.columns; ++c) {
      // Heights are stored row by row: column 5 of row 2 is element 2 * 129 + 5 = 263.
      g.heights[static_cast<size_t>(r * g.columns + c)] =
          2.0f * std::sin(static_cast<float>(c) * 0.15f) * std::cos(static_cast<float>(r) * 0.11f);
    }
  }
  return g;
}

// A file that cannot be opened reads as empty input, so parse throws for it just as it does for
// malformed JSON. Neither this function nor its callers catch that.
nlohmann::json ReadJson(const std::string& path) {
  std::ifstream in(path);
  return nlohmann::json::parse(in);
}

// The game's map as the game draws it: ground and water meshes and the scenery's cells.
struct GameMap {
  HeightField ground, water;
  struct Kind {
    std::vector<InstanceCell> cells;
    float draw_distance;
  };
  std::vector<Kind> scenery;
};

GameMap LoadGameMap(const ModelLibrary& models) {
  GameMap map;
  // Ground and water share one grid and placement, so each JSON file has to supply 129 * 129 =
  // 16641 heights in the same order.
  for (HeightField* field : {&map.ground, &map.water}) {
    field->columns = field->rows = 129;
    field->size = {384.0f, 384.0f};
    field->origin = {-192.0f, 0.0f, -192.0f};
  }
  const std::string data = WH_SOURCE_DIR "/data/";
  map.ground.heights = ReadJson(data + "terrain/game.json")["heights"].get<std::vector<float>>();
  map.water.heights = ReadJson(data + "terrain/game_water.json")["heights"].get<std::vector<float>>();
  const nlohmann::json scenery = ReadJson(data + "prefabs/map_scenery.json");
  for (const auto& child : scenery["object"]["children"]) {
    for (const auto& c : child["components"]) {
      const Model* model = models.Find(c["model"]);
      // Components of another type are passed over silently, and so is scenery whose model is not
      // in the library. A missing model therefore makes the map views cheaper instead of failing
      // the run.
      if (c["type"] != "Scenery" || model == nullptr) continue;
      map.scenery.push_back({BuildInstanceCells(*model, c["instances"].get<std::vector<SceneryInstance>>(),
                                                c.value("cell_size", 32.0f)),
                             c.value("draw_distance", 0.0f)});
    }
  }
  return map;
}

// Fixed during setup and only read while frames are timed. The model pointer refers into the
// ModelLibrary, which has to outlive the list; yaw is in degrees and is converted when the world
// matrix is built.
struct Creature {
  const Model* model;
  glm::vec3 position;
  float yaw;
  PoseKind pose;
};

// The HUD the game shows during play: stat bars, radar with blips, action buttons cooling down, texts.
void SubmitHud(Renderer& r, float t, SpriteId circle, SpriteId rounded) {
  for (int i = 0; i < 3; ++i) {
    ScreenRect bar{{20.0f, 20.0f + 34.0f * static_cast<float>(i)}, {300, 26}};
    r.SubmitUiImage({bar, rounded, {0.1f, 0.1f, 0.1f, 0.7f}, {}});
    // The fill swings between 0.1 and 0.9 and each bar runs one radian out of step with the next,
    // so the bars keep changing and are never quite empty or full.
    r.SubmitUiImage({bar,
                     rounded,
                     {0.9f, 0.2f + 0.3f * static_cast<float>(i), 0.2f, 1.0f},
                     {FillMethod::Horizontal, 0.5f + 0.4f * std::sin(t + static_cast<float>(i)), 0, true}});
  }
  ScreenRect radar{{1080, 20}, {180, 180}, {0.5f, 0.5f}, t * 20.0f};
  r.SubmitUiImage({radar, circle, {0.1f, 0.2f, 0.1f, 0.6f}, {}});
  for (int i = 0; i < 40; ++i) {
    // Distances run from 20 to 80 around the radar's centre at (1170, 110), so the blips stay
    // inside its radius of 90. Subtracting 4 below centres each 8-pixel blip on its point.
    float a = static_cast<float>(i) * 0.7f + t, d = 20.0f + static_cast<float>(i % 7) * 10.0f;
    ScreenRect blip{{1170.0f + std::cos(a) * d - 4.0f, 110.0f + std::sin(a) * d - 4.0f}, {8, 8}};
    r.SubmitUiImage({blip, circle, i % 3 == 0 ? glm::vec4(1, 0, 0, 1) : glm::vec4(0, 1, 0, 1), {}});
  }
  for (int i = 0; i < 6; ++i) {
    // Three columns go leftwards from x = 1180 and two rows go down from y = 520. Button 4 is in
    // column 1 of row 1, at (1090, 610).
    ScreenRect button{
        {1180.0f - 90.0f * static_cast<float>(i % 3), 520.0f + 90.0f * static_cast<float>(i / 3)}, {80, 80}};
    r.SubmitUiImage({button, circle, {1, 1, 1, 0.8f}, {}});
    // The fraction climbs from 0 to 1 in about 3.3 seconds of scene time and then wraps, the same
    // for all six buttons.
    r.SubmitUiImage(
        {button, circle, {0, 0, 0, 0.5f}, {FillMethod::Radial360, std::fmod(t * 0.3f, 1.0f), 2, true}});
  }
  ScreenRect stick{{60, 520}, {160, 160}};
  r.SubmitUiImage({stick, circle, {1, 1, 1, 0.3f}, {}});
  TextStyle style;
  style.size_px = 28.0f;
  r.SubmitUiText({{{20, 130}, {400, 40}}, "金币: 1250   等级 3", style, {1, 0.9f, 0.3f, 1}});
  style.horizontal = TextAlign::Centre;
  r.SubmitUiText({{{340, 300}, {600, 40}}, "你必须达到等级 3 才能拥有伙伴", style, {1, 1, 1, 1}});
  style.size_px = 20.0f;
  r.SubmitUiText({{{340, 660}, {600, 30}}, "任务: 吃掉 5 只斑马", style, {1, 1, 1, 1}});
}

// The numeric values are the benchmark's "view" argument, so reordering them changes which scene a
// reported number stands for.
enum class View { Creatures, Lookout, WholeMap };

// Does all loading and placement first, then submits one complete frame per iteration and sums the
// statistics EndFrame returns. The counters are averages of those sums over the frames of this
// call.
void BM_RenderScene(benchmark::State& state) {
  const View view = static_cast<View>(state.range(0));
  // Without an X server use SDL's offscreen (EGL) driver, so the benchmark runs anywhere.
  if (std::getenv("DISPLAY") == nullptr) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  // Declared before the renderer, so it is destroyed after it.
  std::unique_ptr<Window> window;
  try {
    WindowSettings settings;
    // With vsync on, the display's refresh rate would cap the fps counter.
    settings.vsync = false;
    window = std::make_unique<Window>(settings);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  Renderer renderer(std::make_unique<GlBackend>());
  if (!renderer.LoadFont()) {
    state.SkipWithError("no font");
    return;
  }
  ModelLibrary models = ModelLibrary::LoadFolder(WH_SOURCE_DIR "/data/models");
  // Stays empty in the Creatures view, so the scenery loop in each frame then does nothing.
  GameMap map;
  if (view != View::Creatures) map = LoadGameMap(models);
  HeightField ground = view == View::Creatures ? Hills() : map.ground;
  MeshId terrain = renderer.AddMesh(BuildTerrainMesh(ground));
  // -1 marks a scene without water; the frame loop tests for it before submitting the mesh.
  MeshId water = view == View::Creatures ? -1 : renderer.AddMesh(BuildTerrainMesh(map.water));
  renderer.SetGround(&ground);
  std::vector<const Model*> kinds;
  for (const auto& [name, model] : models.All()) kinds.push_back(&model);

  std::vector<Creature> creatures;
  for (int i = 0; i < kCreatures; ++i) {
    // x runs from -38 to 38 in steps of 4 and z from 12 to 57 in steps of 5. Creature 27 is in
    // column 7 of row 1, at x = -10, z = 17.
    float x = static_cast<float>(i % 20) * 4.0f - 38.0f, z = 12.0f + static_cast<float>(i / 20) * 5.0f;
    PoseKind pose = i % 4 == 0   ? PoseKind::Idle
                    : i % 4 == 1 ? PoseKind::Walk
                    : i % 4 == 2 ? PoseKind::Run
                                 : PoseKind::Attack;
    creatures.push_back({kinds[static_cast<size_t>(i) % kinds.size()],
                         {x, HeightAt(ground, x, z), z},
                         static_cast<float>(i * 37 % 360),
                         pose});
  }
  ParticleSettings cloud_settings;
  cloud_settings.box = {120, 6, 120};
  ParticleSystem clouds(cloud_settings);
  clouds.Play();
  // Advances the clouds by 30 simulated seconds, so that timing does not begin with a newly
  // started particle system.
  for (int i = 0; i < 60; ++i) clouds.Update(0.5f, {0, 40, 60});

  Camera camera;
  camera.position = {0.0f, 9.0f, -6.0f};
  camera.rotation = glm::angleAxis(glm::radians(15.0f), glm::vec3(1, 0, 0));
  if (view == View::Lookout) {  // from the hilltop towards the middle of the map
    camera.position = {82.0f, 46.0f, 121.0f};
    // The right-hand factor applies first: the camera is pitched by 12 degrees, then turned about
    // the vertical axis. Swapping the factors would tilt the horizon.
    camera.rotation = glm::angleAxis(glm::radians(205.0f), glm::vec3(0, 1, 0)) *
                      glm::angleAxis(glm::radians(12.0f), glm::vec3(1, 0, 0));
  } else if (view == View::WholeMap) {  // high above the south edge, every part of the map in view
    camera.position = {0.0f, 250.0f, -300.0f};
    camera.rotation = glm::angleAxis(glm::radians(40.0f), glm::vec3(1, 0, 0));
  }
  // From the WholeMap camera the farthest map corner at height zero is about 584 units away (192
  // across, 250 down, 492 along), so 700 keeps it in range.
  camera.far_plane = 700.0f;
  RenderSettings settings;
  SpriteId circle = renderer.Sprites().Find("circle"), rounded = renderer.Sprites().Find("rounded");
  std::vector<std::string> damage;
  // Formatted ahead of the loop so that building these strings is not part of the frame time.
  for (int i = 0; i < 10; ++i) damage.push_back(fmt::format("-{}", 10 + i));

  double submit_ms = 0.0, draw_calls = 0.0, instances = 0.0;
  int frames = 0;
  float t = 0.0f;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    // Scene time moves by a fixed step, not by the clock, so frame n shows the same moment however
    // fast the machine is.
    t += 1.0f / 60.0f;
    clouds.Update(1.0f / 60.0f, {0, 40, 60});
    renderer.BeginFrame(camera, settings, window->DrawableSize());
    renderer.SetSun({});
    renderer.SubmitMesh(terrain, glm::mat4(1.0f));
    if (water >= 0) renderer.SubmitMesh(water, glm::mat4(1.0f));
    for (const GameMap::Kind& kind : map.scenery) {
      for (const InstanceCell& cell : kind.cells) renderer.SubmitCell(cell, 0, kind.draw_distance);
    }
    for (size_t i = 0; i < creatures.size(); ++i) {
      const Creature& c = creatures[i];
      glm::mat4 world =
          glm::rotate(glm::translate(glm::mat4(1.0f), c.position), glm::radians(c.yaw), {0, 1, 0});
      // The offset of 0.1 seconds per creature keeps those with the same model and pose from
      // moving in step.
      renderer.SubmitModel(*c.model, world, {c.pose, t + static_cast<float>(i) * 0.1f, 1.0f, t});
      // A health bar over each creature, turned to face the camera about the vertical axis.
      glm::mat4 bar =
          glm::translate(glm::mat4(1.0f), c.position + glm::vec3(0, c.model->box_high.y + 0.4f, 0));
      WorldSprite back{bar, {1.2f, 0.14f}, {0.5f, 0.5f}, SpriteAtlas::kWhite, {0.1f, 0.1f, 0.1f, 0.8f}, 0, 0};
      // The fill is anchored at its left edge and shifted by half the bar's 1.2 width, so both
      // left edges meet. Its width of 0.72 shows 60 percent health, and the higher sorting order
      // puts it over the backing.
      WorldSprite fill{glm::translate(bar, {-0.6f, 0, -0.01f}),
                       {1.2f * 0.6f, 0.14f},
                       {0.0f, 0.5f},
                       SpriteAtlas::kWhite,
                       {0.9f, 0.1f, 0.1f, 1.0f},
                       1,
                       0};
      renderer.SubmitWorldSprite(back);
      renderer.SubmitWorldSprite(fill);
    }
    for (int i = 0; i < 10; ++i) {
      const Creature& c = creatures[static_cast<size_t>(i * 13)];
      WorldText text;
      text.world = glm::translate(glm::mat4(1.0f), c.position + glm::vec3(0, c.model->box_high.y + 1.0f, 0));
      text.text = damage[static_cast<size_t>(i)];
      text.color = {1, 0.2f, 0.2f, 1};
      text.sorting_order = 10;
      renderer.SubmitWorldText(text);
    }
    renderer.SubmitParticles(clouds);
    SubmitHud(renderer, t, circle, rounded);
    // Has to follow all submissions of the frame. The statistics are taken before Present, so time
    // spent presenting counts towards fps but not towards cpu_ms_per_frame.
    FrameStats stats = renderer.EndFrame();
    window->Present();
    submit_ms += stats.submit_ms;
    draw_calls += stats.draw_calls;
    instances += stats.instances;
    ++frames;
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  state.counters["cpu_ms_per_frame"] = submit_ms / frames;
  state.counters["draw_calls"] = draw_calls / frames;
  state.counters["fps"] = frames / seconds;
  state.counters["instances"] = instances / frames;
}
BENCHMARK(BM_RenderScene)
    ->ArgName("view")
    ->Arg(static_cast<int>(View::Creatures))
    ->Arg(static_cast<int>(View::Lookout))
    ->Arg(static_cast<int>(View::WholeMap))
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

}  // namespace
}  // namespace wh

// Defines main, so it has to stand outside the namespaces.
BENCHMARK_MAIN();
