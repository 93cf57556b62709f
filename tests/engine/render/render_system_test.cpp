// The scene side of rendering: components loaded from scene data, gathered by the render system each frame.
#include "engine/render/render_system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/animation/animation_system.h"
#include "engine/animation/animator.h"
#include "engine/animation/register_animation.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/render/camera_component.h"
#include "engine/render/light_component.h"
#include "engine/render/model_renderer.h"
#include "engine/render/particle_system_component.h"
#include "engine/render/render_types.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/terrain_renderer.h"
#include "engine/render/text_mesh.h"

namespace wh {
namespace {

namespace fs = std::filesystem;

// Takes the place of a drawing backend: it copies the latest frame, so that a test can examine it
// after RunFrame has returned, and counts the Draw calls. Meshes are ignored and ReadPixels gives
// no image, so no window or graphics device is needed.
class RecordingBackend : public RenderBackend {
 public:
  void UploadMesh(MeshId, const MeshData&) override {}
  int Draw(const RenderFrame& frame, const SpriteAtlas&, const Font*) override {
    last = frame;
    ++frames;
    return 0;
  }
  std::optional<Image> ReadPixels(glm::ivec2) override { return std::nullopt; }
  RenderFrame last;
  int frames = 0;
};

// Gives each test an Engine on a data folder of its own and a RenderSystem whose output lands in
// the recording backend. The usual path is Load, which writes and loads a scene, then RunFrame,
// which gathers the components, and then a look at backend_->last.
class RenderSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes before any Load, because scenes name their components by type. SetUp runs for each
    // test, so this is called repeatedly within one process.
    RegisterRenderTypes();
    // The test's name is part of the path, so tests do not share files.
    dir_ = fs::path(WH_BINARY_DIR) / "render-system-test" /
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Clears what an earlier run left behind; create_symlink below would throw if the link were
    // still there. remove_all deletes the link itself and not the models it points to.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "scenes");
    // Makes the repository's models part of the test's data folder, so scenes can ask for "wolf"
    // or "rock".
    fs::create_symlink(WH_SOURCE_DIR "/data/models", dir_ / "models");
    engine_ = std::make_unique<Engine>(EngineConfig{dir_.string()});
    auto backend = std::make_unique<RecordingBackend>();
    // Taken before the move, as the Renderer owns the backend afterwards. The pointer is good for
    // as long as renderer_ lives.
    backend_ = backend.get();
    renderer_ = std::make_unique<Renderer>(std::move(backend));
    system_ = std::make_unique<RenderSystem>(*engine_, renderer_.get());
    engine_->AddSystem(*system_);
    // The sink is added to the shared log, so TearDown has to take it out again or it would go on
    // collecting the messages of later tests.
    log_ = std::make_shared<RingLogSink>();
    Log::AddSink(log_);
  }
  void TearDown() override {
    Log::RemoveSink(log_);
    // Members are destroyed in reverse order, system_ before engine_, so the system has to leave
    // the engine while both still exist.
    engine_->RemoveSystem(*system_);
  }
  // Overwrites the same scene file each time, so a test may load several scenes in a row. The
  // temporary stream closes at the end of its statement, before the engine reads the file.
  void Load(const std::string& json) {
    std::ofstream(dir_ / "scenes" / "s.json") << json;
    engine_->LoadSceneNow("s");
  }

  fs::path dir_;
  std::unique_ptr<Engine> engine_;
  RecordingBackend* backend_ = nullptr;
  // Declared before system_, which holds a plain pointer to it, so that the system is destroyed
  // first.
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<RenderSystem> system_;
  std::shared_ptr<RingLogSink> log_;
};

// The light without a "light_type" serves as the sun, while the torch names "Point". The bar and
// the text are children of the wolf, so they can be switched off apart from its model.
const char* kScene = R"({"objects": [
  {"name": "Camera", "position": [0, 2, -10], "components": [
    {"type": "Camera", "field_of_view": 50, "far_clip": 300}]},
  {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light", "intensity": 1.03}]},
  {"name": "Torch", "position": [2, 1, 0], "components": [{"type": "Light", "light_type": "Point", "range": 6}]},
  {"name": "Wolf", "components": [{"type": "ModelRenderer", "model": "wolf", "color": [1, 0.5, 0.5, 1]}],
   "children": [
    {"name": "Health", "position": [0, 1.5, 0], "components": [
      {"type": "SpriteRenderer", "size": [1, 0.1], "pivot": [0, 0.5], "sorting_order": 2}]},
    {"name": "Popup", "position": [0, 2, 0], "components": [
      {"type": "TextMesh", "text": "-12", "sorting_order": 10}]}]}
]})";

TEST_F(RenderSystemTest, DrawsWhatTheSceneHolds) {
  Load(kScene);
  engine_->RunFrame(1.0f / 60.0f);
  ASSERT_EQ(backend_->frames, 1);
  const RenderFrame& frame = backend_->last;
  EXPECT_EQ(frame.camera.position, glm::vec3(0, 2, -10));
  EXPECT_FLOAT_EQ(frame.camera.field_of_view, 50.0f);
  EXPECT_FLOAT_EQ(frame.camera.far_plane, 300.0f);
  ASSERT_TRUE(frame.sun.has_value());
  EXPECT_FLOAT_EQ(frame.sun->intensity, 1.03f);
  // The sun shines along its object's forward axis. The length of the difference is compared to
  // allow for rounding.
  EXPECT_NEAR(glm::length(frame.sun->direction - engine_->FindPath("Sun")->GetTransform().Forward()), 0.0f,
              1e-5f);
  ASSERT_EQ(frame.point_lights.size(), 1u);
  EXPECT_FLOAT_EQ(frame.point_lights[0].range, 6.0f);
  const Model* wolf = system_->Models().Find("wolf");
  ASSERT_NE(wolf, nullptr);
  // Nothing else in the scene has a model, so the instances are the wolf's parts alone.
  EXPECT_EQ(frame.instances.size(), wolf->parts.size());
  // The component's colour multiplies the part's own: its green of 0.5 lets half of the part's
  // green through.
  EXPECT_EQ(frame.instances[0].color.g, 0.5f * wolf->parts[0].color.g);
  // The health bar quad (drawn first: lower sorting order) starts at the bar's object and runs right.
  ASSERT_EQ(frame.world_vertices.size(), 6u);  // no font loaded: the text is skipped
  // A pivot x of 0 puts the left edge at the object's x of 0, and the width of 1 puts the next
  // vertex at 1.
  EXPECT_FLOAT_EQ(frame.world_vertices[0].position.x, 0.0f);
  EXPECT_FLOAT_EQ(frame.world_vertices[1].position.x, 1.0f);
}

TEST_F(RenderSystemTest, InactiveAndDisabledComponentsAreNotDrawn) {
  Load(kScene);
  // Two different switches are tried: SetActive turns off an object, SetEnabled a single
  // component. The Wolf object itself stays active, so its bar has to be turned off separately.
  engine_->FindPath("Wolf/Health")->SetActive(false);
  engine_->FindPath("Wolf")->GetComponent<ModelRenderer>()->SetEnabled(false);
  engine_->FindPath("Torch")->GetComponent<LightComponent>()->SetEnabled(false);
  engine_->RunFrame(1.0f / 60.0f);
  EXPECT_TRUE(backend_->last.instances.empty());
  EXPECT_TRUE(backend_->last.world_vertices.empty());
  EXPECT_TRUE(backend_->last.point_lights.empty());
  engine_->FindPath("Wolf/Health")->SetActive(true);
  engine_->RunFrame(1.0f / 60.0f);
  // The bar is back in the next frame although the wolf's ModelRenderer is still disabled.
  EXPECT_EQ(backend_->last.world_vertices.size(), 6u);
}

TEST_F(RenderSystemTest, TheCameraAndTheSunActivatedFirstLeadWhateverLeavesBeforeThem) {
  // Each object has its own field of view and intensity, so the values in the frame tell which one
  // was picked.
  Load(R"({"objects": [
    {"name": "A", "components": [{"type": "Camera", "field_of_view": 40}, {"type": "Light", "intensity": 1}]},
    {"name": "B", "components": [{"type": "Camera", "field_of_view": 50}, {"type": "Light", "intensity": 2}]},
    {"name": "C", "components": [{"type": "Camera", "field_of_view": 60}, {"type": "Light", "intensity": 3}]}
  ]})");
  engine_->RunFrame(1.0f / 60.0f);
  EXPECT_FLOAT_EQ(backend_->last.camera.field_of_view, 40.0f);
  engine_->FindPath("A")->SetActive(false);  // the last entries move into A's place
  engine_->RunFrame(1.0f / 60.0f);
  // B was activated before C. Simply taking the entry that moved into A's place would give 60.
  EXPECT_FLOAT_EQ(backend_->last.camera.field_of_view, 50.0f);
  EXPECT_FLOAT_EQ(backend_->last.sun->intensity, 2.0f);
  engine_->FindPath("A")->SetActive(true);  // now the latest
  engine_->RunFrame(1.0f / 60.0f);
  // Coming back does not restore A's rank, so B keeps the lead; going by the order in the scene
  // would give 40.
  EXPECT_FLOAT_EQ(backend_->last.camera.field_of_view, 50.0f);
  EXPECT_FLOAT_EQ(backend_->last.sun->intensity, 2.0f);
}

TEST_F(RenderSystemTest, RenderSettingsReachTheFrame) {
  Load(kScene);
  // Settings() gives access to the system's own settings, so changes made here show up in the next
  // frame.
  system_->Settings().sky = Sky::Night();
  system_->Settings().fog = false;
  system_->Settings().ambient_intensity = 0.5f;
  engine_->RunFrame(1.0f / 60.0f);
  EXPECT_FALSE(backend_->last.settings.fog);
  EXPECT_FLOAT_EQ(backend_->last.settings.ambient_intensity, 0.5f);
  EXPECT_EQ(backend_->last.settings.sky.zenith, Sky::Night().zenith);
}

TEST_F(RenderSystemTest, HeadlessKeepsSettingsAndDrawsNothing) {
  // Made without a renderer, which is what makes it headless. It replaces the fixture's system in
  // the engine, so no frame should reach backend_.
  RenderSystem headless(*engine_);
  engine_->RemoveSystem(*system_);
  engine_->AddSystem(headless);
  Load(kScene);
  headless.Settings().fog = false;
  engine_->RunFrame(1.0f / 60.0f);
  EXPECT_EQ(backend_->frames, 0);
  EXPECT_TRUE(headless.IsHeadless());
  // Without a picture to save, the call returns false and leaves no file behind.
  EXPECT_FALSE(RunAndScreenshot(*engine_, headless, (dir_ / "shot.png").string(), 2));
  EXPECT_FALSE(fs::exists(dir_ / "shot.png"));
  // headless is a local and has to leave the engine before it goes out of scope. The fixture's
  // system goes back in because TearDown removes it.
  engine_->RemoveSystem(headless);
  engine_->AddSystem(*system_);
}

TEST_F(RenderSystemTest, AnUnknownModelIsReportedOnce) {
  Load(R"({"objects": [{"name": "Ghost", "components": [{"type": "ModelRenderer", "model": "unicorn"}]}]})");
  // Three frames look for the same missing model, but a single message may appear, or the log
  // would fill up frame by frame.
  for (int i = 0; i < 3; ++i) engine_->RunFrame(1.0f / 60.0f);
  EXPECT_EQ(log_->Count("no model \"unicorn\""), 1u);
}

TEST_F(RenderSystemTest, CameraTakesCullDistancesOnlyForEveryLayer) {
  Load(kScene);
  auto* camera = engine_->FindPath("Camera")->GetComponent<CameraComponent>();
  // A list of 31 for 32 layers is refused as a whole: the first distance stays 0 instead of
  // becoming 5.
  EXPECT_FALSE(camera->SetLayerCullDistances(std::vector<float>(31, 5.0f)));
  EXPECT_FLOAT_EQ(camera->layer_cull_distances[0], 0.0f);
  std::vector<float> distances(32, 0.0f);
  distances[12] = 80.0f;
  EXPECT_TRUE(camera->SetLayerCullDistances(distances));
  engine_->RunFrame(1.0f / 60.0f);
  // Layer 12 has its own 80. A stored 0 means no distance of its own, so layer 11 falls back to
  // the far clip of 300 from the scene.
  EXPECT_FLOAT_EQ(backend_->last.camera.CullDistance(12), 80.0f);
  EXPECT_FLOAT_EQ(backend_->last.camera.CullDistance(11), 300.0f);
}

TEST_F(RenderSystemTest, AnimationStateClockRunsOnGameTime) {
  Load(kScene);
  auto* model = engine_->FindPath("Wolf")->GetComponent<ModelRenderer>();
  model->SetAnimationState("Walk", 1.2f);
  engine_->RunFrame(0.1f);
  engine_->RunFrame(0.1f);
  PoseInput pose = model->Pose();
  EXPECT_EQ(pose.kind, PoseKind::Walk);
  // Two frames of 0.1 s make 0.2. The speed is handed on to the pose but does not stretch this
  // clock, which would otherwise read 0.24.
  EXPECT_NEAR(pose.state_time, 0.2f, 1e-4f);
  EXPECT_FLOAT_EQ(pose.speed, 1.2f);
  model->SetAnimationState("Walk", 0.8f);  // same state: the clock keeps running
  EXPECT_NEAR(model->Pose().state_time, 0.2f, 1e-4f);
  // With a scale of 0, the 0.1 s given to RunFrame adds no game time.
  engine_->GetTime().time_scale = 0.0f;
  engine_->RunFrame(0.1f);
  EXPECT_NEAR(model->Pose().state_time, 0.2f, 1e-4f);  // paused
  engine_->GetTime().time_scale = 1.0f;
  model->SetAnimationState("Death");
  EXPECT_EQ(model->Pose().kind, PoseKind::Death);
  // A change of state starts the clock again from 0, unlike the repeated "Walk" above.
  EXPECT_FLOAT_EQ(model->Pose().state_time, 0.0f);
}

TEST_F(RenderSystemTest, AnAnimatorOnTheObjectOrAboveDrivesThePose) {
  // The fixture registers only the render types, and the scene below uses an Animator.
  RegisterAnimationTypes();
  fs::create_directories(dir_ / "animators");
  // The scene refers to a controller by its file name without the extension: "beast" is
  // beast.json.
  std::ofstream(dir_ / "animators" / "beast.json")
      << R"({"parameters": [{"name": "Speed", "type": "float", "default": 1.5}],
    "default_state": "Idle", "states": [
      {"name": "Idle", "clip": {"name": "idle", "length": 2.0, "loop": true}},
      {"name": "Death", "clip": {"name": "death", "length": 1.0, "loop": false}}]})";
  AnimationSystem animation(dir_ / "animators");
  engine_->AddSystem(animation);
  // The Animator is on the parent and the ModelRenderer on the child, so the model has to find its
  // animator further up.
  Load(R"({"objects": [{"name": "Lion", "components": [{"type": "Animator", "controller": "beast"}],
    "children": [{"name": "Body", "components": [{"type": "ModelRenderer", "model": "lion"}]}]}]})");
  auto* model = engine_->FindPath("Lion/Body")->GetComponent<ModelRenderer>();
  auto* animator = engine_->FindPath("Lion")->GetComponent<Animator>();
  engine_->RunFrame(0.1f);
  EXPECT_EQ(model->Pose().kind, PoseKind::Idle);
  // The speed of the pose is the default of the controller's "Speed" parameter.
  EXPECT_FLOAT_EQ(model->Pose().speed, 1.5f);
  animator->Play("Death");
  // Half a second gives the change of state time to happen and stays within the 1 s clip.
  for (int i = 0; i < 5; ++i) engine_->RunFrame(0.1f);
  ASSERT_EQ(animator->CurrentStateName(), "Death");
  PoseInput pose = model->Pose();
  EXPECT_EQ(pose.kind, PoseKind::Death);
  // The pose takes its time from the animator's state and does not count its own.
  EXPECT_NEAR(pose.state_time, animator->StateTime(), 1e-5);
  EXPECT_GT(pose.state_time, 0.0f);
  model->SetAnimationState("Walk");  // an animator, when present, wins
  EXPECT_EQ(model->Pose().kind, PoseKind::Death);
  // The animation system is a local, so it has to leave the engine before this function ends.
  engine_->RemoveSystem(animation);
}

TEST_F(RenderSystemTest, ParticleSystemsPlayAndStopWithTheirChildren) {
  Load(R"({"objects": [{"name": "Clouds", "position": [0, 80, 0], "components": [
    {"type": "ParticleSystem", "play_on_awake": false, "settings": {"rate": 20, "lifetime": 0.5, "fade_seconds": 0.1}}],
    "children": [{"name": "More", "components": [{"type": "ParticleSystem", "play_on_awake": false}]}]}]})");
  auto* clouds = engine_->FindPath("Clouds")->GetComponent<ParticleSystemComponent>();
  auto* more = engine_->FindPath("Clouds/More")->GetComponent<ParticleSystemComponent>();
  // "play_on_awake" is false for both, so what starts below is due to Play alone.
  EXPECT_TRUE(clouds->IsStopped());
  clouds->Play();
  EXPECT_TRUE(more->IsPlaying());
  // 0.5 s at 20 per second emits about ten particles that live 0.5 s each, so some must still be
  // alive.
  for (int i = 0; i < 10; ++i) engine_->RunFrame(0.05f);
  ASSERT_FALSE(clouds->System()->Particles().empty());
  // Particles are born round the object, at y 80; the 3 leaves room for the emitter box and the
  // drift.
  EXPECT_NEAR(clouds->System()->Particles()[0].position.y, 80.0f, 3.0f);
  clouds->Stop();
  EXPECT_FALSE(more->IsPlaying());
  EXPECT_FALSE(clouds->IsStopped());  // still fading out
  // Another second is twice the lifetime, so the last particle is gone by the end.
  for (int i = 0; i < 20; ++i) engine_->RunFrame(0.05f);
  EXPECT_TRUE(clouds->IsStopped());
}

TEST_F(RenderSystemTest, SceneryAndAPaintedTerrainDrawAsTheirFilesSay) {
  fs::create_directories(dir_ / "terrain");
  std::ofstream(dir_ / "terrain" / "flat.json") << R"({"heights": [0, 0, 0, 0]})";
  // Colours are plain decimal numbers, since JSON has no hex: 16711680 is 0xff0000, 65280 is
  // 0x00ff00 and 16777215 is 0xffffff.
  std::ofstream(dir_ / "terrain" / "paint.json") << R"({"colors": [16711680, 65280, 255, 16777215]})";
  std::ofstream(dir_ / "terrain" / "short.json") << R"({"colors": [16711680]})";
  const std::string ground = R"({"name": "Ground", "components": [{"type": "TerrainRenderer", "height_field":
    {"columns": 2, "rows": 2, "size": [10, 10], "origin": [-5, 0, 5], "heights_file": "flat"},
    "colors_file": "COLORS"}]})";
  const std::string rocks = R"({"name": "Rocks", "components": [{"type": "Scenery", "model": "rock",
    "instances": [[0, 0, 10, 0, 1, 1], [3, 0, 12, 45, 1.5, 0.9], [0, 0, -10, 0, 1, 1]]}]})";
  // Builds scenes that differ only in the name of the colour file. The search is case-sensitive,
  // so it passes over the key "colors_file" and finds the value.
  auto scene = [&](const std::string& colors) {
    std::string g = ground;
    g.replace(g.find("COLORS"), 6, colors);
    return R"({"objects": [{"name": "Camera", "components": [{"type": "Camera"}]}, )" + g + ", " + rocks +
           "]}";
  };
  Load(scene("paint"));
  engine_->RunFrame(1.0f / 60.0f);
  const Model& rock = *system_->Models().Find("rock");
  const TerrainRenderer& terrain = *engine_->FindPath("Ground")->GetComponent<TerrainRenderer>();
  EXPECT_EQ(terrain.vertex_colors, (std::vector<uint32_t>{0xff0000, 0x00ff00, 0x0000ff, 0xffffff}));
  // The two rocks in front of the camera; the one behind it is culled with its cell.
  EXPECT_EQ(backend_->last.instances.size(), 1 + 2 * rock.parts.size());

  // Too few colours and a file that does not exist both stop the load with an error; the terrain
  // is not left partly painted.
  EXPECT_THROW(Load(scene("short")), LoadError);
  EXPECT_THROW(Load(scene("missing")), LoadError);
  try {
    // Loaded once more to read the message, which EXPECT_THROW does not hand out. Two columns by
    // two rows make the 4 samples it mentions.
    Load(scene("short"));
  } catch (const LoadError& e) {
    EXPECT_NE(std::string(e.what()).find("short.json: holds 1 colours; the terrain has 4 height samples"),
              std::string::npos)
        << e.what();
  }
}

}  // namespace
}  // namespace wh
