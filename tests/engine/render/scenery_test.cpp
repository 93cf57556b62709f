// Static scenery: copies of a model grouped into cells, culled a cell at a time and copied as they are.
#include "engine/render/scenery.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/render/renderer.h"

namespace wh {
namespace {

// Stands in for a graphics device: Draw keeps a copy of the frame, which outlives the call, and
// answers with one draw per batch.
class CountingBackend : public RenderBackend {
 public:
  void UploadMesh(MeshId, const MeshData&) override {}
  int Draw(const RenderFrame& frame, const SpriteAtlas&, const Font*) override {
    last = frame;
    return static_cast<int>(frame.batches.size());
  }
  std::optional<Image> ReadPixels(glm::ivec2) override { return std::nullopt; }
  RenderFrame last;
};

// The crown sits one unit off the trunk's axis, so turning a copy about y moves it and a wrong
// turn shows. The two shapes differ so that each part lands in its own primitive's list.
Model TwoParts() {
  return ParseModel(nlohmann::json::parse(R"({"name": "stub", "parts": [
    {"name": "trunk", "shape": "cylinder", "size": [0.4, 2, 0.4], "offset": [0, 1, 0], "color": [0.5, 0.5, 0.5]},
    {"name": "crown", "shape": "cone", "size": [2, 2, 2], "offset": [1, 3, 0], "color": [0.2, 0.8, 0.2]}]})"),
                    "stub");
}

// Counts placed parts, not copies: two copies of the two-part model give 4.
size_t Total(const InstanceCell& cell) {
  size_t n = 0;
  for (const auto& parts : cell.parts) n += parts.size();
  return n;
}

TEST(Scenery, CopiesGroupIntoCellsEachPartPlacedTurnedScaledAndShaded) {
  const Model model = TwoParts();
  // Two copies share the cell at the origin, the third is a cell further along x.
  const std::vector<SceneryInstance> copies = {
      {1, 0, 1, 0, 1, 1}, {10, 2, 20, 90, 2, 0.5f}, {40, 0, 5, 0, 1, 1}};
  // With cells 32 units wide, x = 1 and x = 10 share one and x = 40 falls in the next.
  const std::vector<InstanceCell> cells = BuildInstanceCells(model, copies, 32);
  ASSERT_EQ(cells.size(), 2u);
  // The order of the cells is not assumed; the one with the smaller centre x holds the first two
  // copies.
  const InstanceCell& home = cells[0].centre.x < 20 ? cells[0] : cells[1];
  EXPECT_EQ(Total(home), 4u);
  const auto& crowns = home.parts[static_cast<size_t>(Primitive::Cone)];
  ASSERT_EQ(crowns.size(), 2u);
  // The second copy: turned a quarter (its +x now points to -z), twice the size, half as bright.
  const glm::vec3 crown(crowns[1].model[3]);
  // The crown's offset (1, 3, 0) turns to (0, 3, -1), doubles to (0, 6, -2) and is added to (10,
  // 2, 20), giving (10, 8, 18).
  EXPECT_NEAR(glm::distance(crown, glm::vec3(10, 2 + 6, 20 - 2)), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::length(glm::vec3(crowns[1].model[1])), 4.0f, 1e-4f);
  EXPECT_NEAR(crowns[1].color.g, 0.4f, 1e-6f);
  // Each cell's sphere holds all of each copy it groups.
  for (const SceneryInstance& c : copies) {
    const glm::vec3 centre = glm::vec3(c[0], c[1], c[2]) + model.bounds_centre * c[4];
    const float reach = model.bounds_radius * c[4];
    // One sphere lies inside another when the distance between centres plus the inner radius does
    // not exceed the outer radius; the small slack absorbs rounding.
    const bool held = glm::distance(centre, cells[0].centre) + reach <= cells[0].radius + 1e-3f ||
                      glm::distance(centre, cells[1].centre) + reach <= cells[1].radius + 1e-3f;
    EXPECT_TRUE(held) << c[0];
  }
}

TEST(Scenery, AFrameCopiesTheCellsInViewAndWithinTheirDistanceIntoThePrimitiveBatches) {
  auto backend = std::make_unique<CountingBackend>();
  // Taken before the move: the renderer then owns the backend, but the object stays where it is,
  // so this reference is good for as long as the renderer lives.
  CountingBackend& seen = *backend;
  Renderer renderer(std::move(backend));
  const Model model = TwoParts();
  std::vector<SceneryInstance> near, far, behind;
  for (int i = 0; i < 50; ++i) {
    near.push_back({static_cast<float>(i % 10), 0, 20.0f + static_cast<float>(i / 10), 0, 1, 1});
    far.push_back({static_cast<float>(i % 10), 0, 150.0f + static_cast<float>(i / 10), 0, 1, 1});
    behind.push_back({static_cast<float>(i % 10), 0, -60.0f - static_cast<float>(i / 10), 0, 1, 1});
  }
  Camera camera;
  // Far enough to keep the row at z = 150 in view, so that only max_distance can drop it.
  camera.far_plane = 500;
  for (float max_distance : {0.0f, 100.0f}) {
    SCOPED_TRACE(max_distance);
    renderer.BeginFrame(camera, RenderSettings{}, {1280, 720});
    for (const auto* copies : {&near, &far, &behind}) {
      // These cells are gone before EndFrame runs, so SubmitCell has to take what it needs during
      // the call.
      for (const InstanceCell& cell : BuildInstanceCells(model, *copies, 64)) {
        renderer.SubmitCell(cell, 0, max_distance);
      }
    }
    const FrameStats stats = renderer.EndFrame();
    // Each group is 50 copies of two parts, 100 instances. A distance of 0 sets no limit, so near
    // and far give 200; a limit of 100 drops far. The group behind the camera counts in neither
    // case.
    EXPECT_EQ(stats.instances, max_distance > 0 ? 100 : 200);
    EXPECT_EQ(stats.draw_calls, 2) << "one instanced draw per primitive";
    EXPECT_EQ(seen.last.batches.size(), 2u);
  }
}

}  // namespace
}  // namespace wh
