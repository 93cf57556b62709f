// The renderer's CPU side with a backend that only records what it was asked to draw.
#include "engine/render/renderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

namespace wh {
namespace {

// Keeps a copy of the latest frame for the tests to examine after EndFrame. Draw returns one more
// than the number of batches, and ReadPixels gives no image.
class RecordingBackend : public RenderBackend {
 public:
  void UploadMesh(MeshId id, const MeshData& mesh) override {
    uploaded.emplace_back(id, mesh.indices.size());
  }
  int Draw(const RenderFrame& frame, const SpriteAtlas&, const Font*) override {
    last = frame;
    ++frames;
    return static_cast<int>(frame.batches.size()) + 1;
  }
  std::optional<Image> ReadPixels(glm::ivec2) override { return std::nullopt; }

  std::vector<std::pair<MeshId, size_t>> uploaded;
  RenderFrame last;
  int frames = 0;
};

// Sets up a Renderer over the recording backend, the models from data/models and a camera that
// looks along +z. A test submits between Begin and EndFrame and looks at backend_->last only after
// EndFrame, which is when the frame reaches Draw.
class RendererTest : public ::testing::Test {
 protected:
  RendererTest() {
    auto backend = std::make_unique<RecordingBackend>();
    // Taken before the move, since the renderer owns the backend from then on.
    backend_ = backend.get();
    renderer_ = std::make_unique<Renderer>(std::move(backend));
    library_ = ModelLibrary::LoadFolder(WH_SOURCE_DIR "/data/models");
    camera_.far_plane = 200.0f;
  }
  // Passes camera_ as it stands, so a test that changes the camera has to do so before this call.
  void Begin() { renderer_->BeginFrame(camera_, RenderSettings{}, {1280, 720}); }
  static glm::mat4 At(glm::vec3 p) { return glm::translate(glm::mat4(1.0f), p); }

  RecordingBackend* backend_;
  std::unique_ptr<Renderer> renderer_;
  ModelLibrary library_;
  Camera camera_;
};

TEST_F(RendererTest, ManyCreaturesBatchIntoOneDrawPerPrimitive) {
  Begin();
  size_t parts = 0;
  int submitted = 0;
  // Walks through the library again and again until 200 models are in; the break leaves only the
  // inner loop, so later rounds end at once. Position depends on i alone, so the models of one
  // round share a spot, with x between -30 and 27 and z at least 40, in view of the camera.
  for (int i = 0; i < 200; ++i) {
    for (const auto& [name, model] : library_.All()) {
      if (submitted == 200) break;
      renderer_->SubmitModel(model, At({(i % 20) * 3.0f - 30.0f, 0.0f, 40.0f + (i / 20) * 3.0f}),
                             PoseInput{});
      parts += model.parts.size();
      ++submitted;
    }
  }
  FrameStats stats = renderer_->EndFrame();
  EXPECT_EQ(stats.models, 200);
  EXPECT_EQ(stats.instances, static_cast<int>(parts));
  // Instances of one primitive share a batch, so the number of batches is bounded by the
  // primitives and not by the 200 models.
  EXPECT_LE(backend_->last.batches.size(), static_cast<size_t>(kPrimitiveCount));
  // Batches of 3 and 5, for example, have to start at 0 and 3 and end at 8.
  uint32_t next = 0;
  for (const MeshBatch& batch : backend_->last.batches) {
    EXPECT_EQ(batch.first, next);  // batches tile the instance list
    next += batch.count;
  }
  EXPECT_EQ(next, parts);
  EXPECT_EQ(backend_->last.shadow_vertices.size(), 200u * 6u);  // one blob shadow each
  EXPECT_GE(stats.submit_ms, 0.0);
}

TEST_F(RendererTest, CullsBehindTheCameraAndBeyondTheLayerDistance) {
  camera_.layer_cull_distances[5] = 30.0f;
  const Model& wolf = *library_.Find("wolf");
  ModelStyle far_layer;
  far_layer.layer = 5;
  Begin();
  renderer_->SubmitModel(wolf, At({0, 0, 20}), {});             // seen
  renderer_->SubmitModel(wolf, At({0, 0, -20}), {});            // behind
  renderer_->SubmitModel(wolf, At({0, 0, 20}), {}, far_layer);  // within its layer's 30
  renderer_->SubmitModel(wolf, At({0, 0, 50}), {}, far_layer);  // beyond it
  renderer_->SubmitModel(wolf, At({0, 0, 150}), {});            // layer 0 reaches the far plane (200)
  renderer_->SubmitModel(wolf, At({0, 0, 250}), {});            // past the far plane
  FrameStats stats = renderer_->EndFrame();
  // Seen are the two at z 20 and the one at 150. Culled models are counted too, so the two numbers
  // add up to the six submitted.
  EXPECT_EQ(stats.models, 3);
  EXPECT_EQ(stats.culled, 3);
}

TEST_F(RendererTest, TintMultipliesPartColours) {
  const Model& zebra = *library_.Find("zebra");
  ModelStyle style;
  style.tint = {1.0f, 0.5f, 0.0f, 1.0f};
  // Blob shadows are on by default; turning them off has to leave the shadow list empty.
  style.blob_shadow = false;
  Begin();
  renderer_->SubmitModel(zebra, At({0, 0, 10}), {}, style);
  renderer_->EndFrame();
  EXPECT_TRUE(backend_->last.shadow_vertices.empty());
  // Compared exactly below, so the renderer has to multiply colour and tint component by component
  // just as here. All instances are searched, because batching by primitive may change the order
  // of the parts.
  glm::vec4 white_part = glm::vec4(zebra.parts[0].color, 1.0f) * style.tint;
  bool found = false;
  for (const InstanceData& instance : backend_->last.instances) found |= instance.color == white_part;
  EXPECT_TRUE(found);
}

TEST_F(RendererTest, WorldSpritesSortByOrderThenFarthestFirst) {
  Begin();
  // The camera looks along +z, so z serves as the distance.
  auto sprite = [&](float z, int order, glm::vec4 color) {
    WorldSprite s;
    s.world = At({0, 1, z});
    s.sorting_order = order;
    s.color = color;
    renderer_->SubmitWorldSprite(s);
  };
  sprite(10, 10, {1, 0, 0, 1});  // red: high order, drawn last though nearest
  sprite(5, 0, {0, 1, 0, 1});    // green: near
  sprite(30, 0, {0, 0, 1, 1});   // blue: far, drawn first
  renderer_->EndFrame();
  const auto& v = backend_->last.world_vertices;
  ASSERT_EQ(v.size(), 18u);
  // A sprite takes six vertices, so 0, 6 and 12 are the first vertices of the three sprites in
  // drawing order.
  EXPECT_EQ(v[0].color, PackColor({0, 0, 1, 1}));
  EXPECT_EQ(v[6].color, PackColor({0, 1, 0, 1}));
  EXPECT_EQ(v[12].color, PackColor({1, 0, 0, 1}));
}

TEST_F(RendererTest, WorldSpritePivotAnchorsTheQuad) {
  Begin();
  WorldSprite bar;
  bar.world = At({0, 2, 10});
  bar.size = {2.0f, 0.25f};
  bar.pivot = {0.0f, 0.5f};  // grows rightwards from its left end, like a health bar's fill
  renderer_->SubmitWorldSprite(bar);
  renderer_->EndFrame();
  float low = 1e9f, high = -1e9f;
  for (const SpriteVertex& v : backend_->last.world_vertices) {
    low = std::min(low, v.position.x);
    high = std::max(high, v.position.x);
  }
  // Width 2 with pivot x 0 spans 0 to 2; a pivot of 0.5 would give -1 to 1.
  EXPECT_FLOAT_EQ(low, 0.0f);
  EXPECT_FLOAT_EQ(high, 2.0f);
}

TEST_F(RendererTest, TextNeedsAFontAndSaysSoOnce) {
  // A font that cannot be loaded is reported by the return value, and the frame afterwards still
  // goes through, only without the text.
  EXPECT_FALSE(renderer_->LoadFont("/nonexistent.ttc"));
  Begin();
  renderer_->SubmitUiText({{{0, 0}, {200, 40}}, "升级!", {}, {1, 1, 1, 1}});
  renderer_->EndFrame();
  EXPECT_TRUE(backend_->last.ui_vertices.empty());

  // Without a path the renderer picks a font itself. The test stops here if there is none, as the
  // counts below need real glyphs.
  ASSERT_TRUE(renderer_->LoadFont());
  Begin();
  renderer_->SubmitUiImage({{{0, 0}, {10, 10}}, SpriteAtlas::kWhite, {1, 1, 1, 1}, {}});
  renderer_->SubmitUiText({{{0, 0}, {200, 40}}, "升级!", {}, {1, 1, 1, 1}});
  WorldText floating;
  floating.world = At({0, 2, 10});
  floating.text = "+5";
  renderer_->SubmitWorldText(floating);
  renderer_->EndFrame();
  const auto& ui = backend_->last.ui_vertices;
  ASSERT_EQ(ui.size(), 6u + 3u * 6u);  // the image first, then three glyphs, in submission order
  // The texture value tells the two sources apart in one vertex list: 0 for the sprite atlas, 1
  // for glyphs.
  EXPECT_EQ(ui[0].texture, 0.0f);
  EXPECT_EQ(ui[6].texture, 1.0f);
  // "+5" is two glyphs of six vertices each.
  EXPECT_EQ(backend_->last.world_vertices.size(), 2u * 6u);
}

TEST_F(RendererTest, AnOutlinedTextIsDrawnRoundItsGlyphsFirstAndFadesWithIt) {
  ASSERT_TRUE(renderer_->LoadFont());
  Begin();
  // The text's alpha is 0.5, its outline's 0.8, and the outline is 2 wide.
  UiText text{{{0, 0}, {200, 40}}, "升级", {}, {1, 1, 1, 0.5f}, {0, 0, 0, 0.8f}, 2.0f};
  renderer_->SubmitUiText(text);
  WorldText floating;
  floating.world = At({0, 2, 10});
  floating.text = "+5";
  floating.outline_color = {0, 0, 0, 1};
  floating.outline_em = 0.05f;
  renderer_->SubmitWorldText(floating);
  renderer_->EndFrame();
  const auto& ui = backend_->last.ui_vertices;
  ASSERT_EQ(ui.size(), 9u * 2u * 6u) << "eight shifted copies round the two glyphs, then the glyphs";
  // Of the 108 vertices the last 12 are the two glyphs themselves, so index 96 is the first
  // glyph's first vertex. Vertex 0 is the same corner in a shifted copy, and the difference is the
  // shift.
  const glm::vec2 shift = ui[0].position - ui[ui.size() - 12].position;
  EXPECT_NEAR(glm::length(shift), 2.0f, 1e-3f);
  // 0.8 * 0.5 = 0.4, so an outline fades together with its text.
  EXPECT_EQ(ui[0].color, PackColor({0, 0, 0, 0.4f})) << "the outline's alpha times the text's";
  EXPECT_EQ(ui.back().color, PackColor({1, 1, 1, 0.5f}));
  EXPECT_EQ(backend_->last.world_vertices.size(), 9u * 2u * 6u);
}

TEST_F(RendererTest, KeepsTheNearestPointLights) {
  Begin();
  // The lights go in from z 120 down to 10, farthest first, so a renderer that kept the first ones
  // it was given would fail.
  for (int i = 0; i < 12; ++i) renderer_->AddPointLight({{0, 0, static_cast<float>(12 - i) * 10.0f}});
  renderer_->EndFrame();
  ASSERT_EQ(backend_->last.point_lights.size(), static_cast<size_t>(kMaxPointLights));
  for (const PointLight& light : backend_->last.point_lights) EXPECT_LE(light.position.z, 80.0f);
}

TEST_F(RendererTest, ParticlesBecomeCameraFacingQuads) {
  ParticleSettings settings;
  // Without a box, velocity or spread, the particles stay at the emitter's z of 50. Any other
  // depth would come from quads that do not face the camera.
  settings.box = glm::vec3(0.0f);
  settings.velocity_spread = 0.0f;
  settings.velocity = glm::vec3(0.0f);
  ParticleSystem clouds(settings);
  clouds.Play();
  clouds.Update(1.0f, {0, 0, 50});
  Begin();
  renderer_->SubmitParticles(clouds);
  renderer_->EndFrame();
  const auto& v = backend_->last.world_vertices;
  ASSERT_EQ(v.size(), clouds.Particles().size() * 6);
  for (const SpriteVertex& p : v) EXPECT_FLOAT_EQ(p.position.z, 50.0f);  // the camera looks along +z
}

// The CPU side runs in full over the null backend: the model is counted, but nothing is drawn and
// there is no picture to capture. SDL_WasInit returns 0 only if nothing on the way started SDL's
// video part, which a machine without a display may not have.
TEST(HeadlessRenderer, NeverStartsSdlVideo) {
  Renderer renderer(std::make_unique<NullRenderBackend>());
  ModelLibrary library = ModelLibrary::LoadFolder(WH_SOURCE_DIR "/data/models");
  renderer.BeginFrame(Camera{}, RenderSettings{}, {1280, 720});
  renderer.SubmitModel(*library.Find("lion"), glm::translate(glm::mat4(1.0f), {0, 0, 5}), {});
  FrameStats stats = renderer.EndFrame();
  EXPECT_EQ(stats.models, 1);
  EXPECT_EQ(stats.draw_calls, 0);
  EXPECT_FALSE(renderer.Capture().has_value());
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

}  // namespace
}  // namespace wh
