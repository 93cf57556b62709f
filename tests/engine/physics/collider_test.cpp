/*
 * Checks the world-space bounds that colliders report, the log lines they cause with and without a
 * physics world, and the loading of terrain from scene files. The bounds cases use the fixture's
 * engine and never step it. The two log cases build an engine of their own, keep a ring sink
 * attached while it works and count lines once the sink is removed. The last test does without the
 * fixture: it writes scenes and height files to a temporary directory, then loads a good scene and
 * a row of bad ones into the same engine.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "physics_fixture.h"

namespace wh::testing {
namespace {

using ColliderTest = PhysicsTest;

void ExpectBounds(const Aabb& bounds, const glm::vec3& min, const glm::vec3& max) {
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(bounds.min[i], min[i], 1e-4f) << "min axis " << i;
    EXPECT_NEAR(bounds.max[i], max[i], 1e-4f) << "max axis " << i;
  }
}

TEST_F(ColliderTest, BoundsFollowTheTransformAndTheShape) {
  Object& turned = Make("Turned", {1, 2, 3});
  turned.GetTransform().SetEulerAngles({0, 90, 0});
  turned.GetTransform().SetLocalScale({1, 2, 1});
  auto& box = AddBox(turned, {2, 1, 4});
  // Around the object's (1, 2, 3) the centre lands at (1, 3, 3), so x spans 1 ± 2, y 3 ± 1 and z 3
  // ± 1.
  box.center = {0, 0.5f, 0};
  // Half size (1, 0.5, 2) scaled to (1, 1, 2), turned a quarter about y: (2, 1, 1); the centre rises by 1.
  ExpectBounds(box.Bounds(), {-1, 2, 2}, {3, 4, 4});

  Object& stretched = Make("Stretched", {0, 0, 0});
  stretched.GetTransform().SetLocalScale({1, 3, 1});
  // A sphere stays round under uneven scale and takes the largest factor: radius 0.5 * 3 = 1.5.
  // The centre is scaled per axis, to y = 3, hence 1.5 to 4.5.
  auto& sphere = AddSphere(stretched, 0.5f);
  sphere.center = {0, 1, 0};
  ExpectBounds(sphere.Bounds(), {-1.5f, 1.5f, -1.5f}, {1.5f, 4.5f, 1.5f});

  Object& lying = Make("Lying", {0, 0, 0});
  auto& capsule = lying.AddComponent<CapsuleCollider>();
  capsule.radius = 0.5f;
  // The height includes the round ends, so 3 along x reaches 1.5 to either side.
  capsule.height = 3;
  capsule.direction = CapsuleAxis::X;
  ExpectBounds(capsule.Bounds(), {-1.5f, -0.5f, -0.5f}, {1.5f, 0.5f, 0.5f});
  capsule.height = 0.2f;  // never shorter than its diameter
  ExpectBounds(capsule.Bounds(), {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f});

  // The vertical bounds come from the samples: the lowest is -2 (the x = -20 column), the highest
  // 7 (the corner where x + z passes 30). Raising the object by 1 makes them -1 and 8.
  TerrainCollider& ground =
      Terrain([](float x, float z) { return x + z > 30 ? 7.0f : (x < -15 ? -2.0f : 0.0f); });
  ground.GetTransform().SetPosition({0, 1, 0});
  ExpectBounds(ground.Bounds(), {-20, -1, -20}, {20, 8, 20});
}

TEST_F(ColliderTest, AColliderWithoutAPhysicsWorldSaysSoOnce) {
  auto sink = std::make_shared<RingLogSink>();
  Log::AddSink(sink);
  // No system is added to this engine, unlike the fixture's, so the collider finds no world to
  // join.
  Engine bare;
  Object& o = bare.CreateObject("Loose");
  auto& box = o.AddComponent<BoxCollider>();
  // Switching off and on gives the collider a second occasion to complain; the count below must
  // still be one.
  box.SetEnabled(false);
  box.SetEnabled(true);
  Log::RemoveSink(sink);
  EXPECT_EQ(sink->Count("BoxCollider on Loose: the engine has no PhysicsWorld"), 1u);
}

TEST_F(ColliderTest, ASceneFileDescribesTerrainBodiesAndTriggers) {
  auto sink = std::make_shared<RingLogSink>();
  Log::AddSink(sink);
  Engine loaded(EngineConfig{std::string(WH_SOURCE_DIR) + "/tests/engine/physics/data"});
  PhysicsWorld world;
  loaded.AddSystem(world);
  loaded.LoadSceneNow("physics_corner");
  // 150 frames of 0.02 are three seconds, time for the crate to pass through the gate, land and
  // settle.
  for (int i = 0; i < 150; ++i) loaded.RunFrame(0.02f);
  Log::RemoveSink(sink);

  EXPECT_EQ(sink->Count("Gate trigger enter Crate"), 1u);
  EXPECT_EQ(sink->Count("Crate trigger enter Gate"), 1u);
  EXPECT_EQ(sink->Count("Gate trigger exit Crate"), 1u);
  EXPECT_EQ(sink->Count("Crate collision enter Ground impulse"), 1u);
  // It came to rest in the dip in the middle of the terrain.
  Object* crate = loaded.FindByName("Crate");
  ASSERT_NE(crate, nullptr);
  EXPECT_NEAR(crate->GetTransform().Position().y, 0.5f, 0.05f);
  // The mask leaves only the ground layer, so this also shows that the layer survived loading.
  std::optional<RaycastHit> hit = world.Raycast({10, 20, 10}, {0, -1, 0}, 100, Layers::Bit(Layers::kGround));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->Name(), "Ground");
}

// The terrain's heights live in a file of their own; a missing or mismatched one fails the scene's load, so
// that the game never runs on without ground.
TEST(TerrainFile, LoadsWithTheSceneOrFailsItNamingTheFile) {
  // A plain TEST has no fixture constructor to register the component types, and the loader needs
  // them.
  RegisterPhysicsTypes();
  namespace fs = std::filesystem;
  // The process id keeps test processes that run side by side out of each other's files.
  fs::path dir = fs::temp_directory_path() / ("wh_terrain_file_" + std::to_string(::getpid()));
  fs::create_directories(dir / "scenes");
  fs::create_directories(dir / "terrain");
  // The stream is a temporary, closed at the end of the statement, so the text is on disk before a
  // load reads it.
  auto write = [&](const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; };
  // Only the source of the heights varies. Three samples over 20 units lie 10 apart, so from -10
  // the middle one, index 4, falls on (0, 0).
  auto scene = [](const std::string& field) {
    return R"({"objects": [{"name": "Ground", "components": [{"type": "TerrainCollider", "height_field": {
        "columns": 3, "rows": 3, "size": [20, 20], "origin": [-10, 0, -10], )" +
           field + "}}]}]}";
  };
  write("terrain/dip.json", R"({"heights": [1, 0.5, 1, 0.5, 0, 0.5, 1, 0.5, 1]})");
  write("terrain/short.json", R"({"heights": [1, 0.5, 1, 0.5, 0, 0.5, 1, 0.5]})");
  write("terrain/words.json", R"({"heights": [1, 0.5, 1, 0.5, "low", 0.5, 1, 0.5, 1]})");
  write("scenes/good.json", scene(R"("heights_file": "dip")"));
  Engine engine(EngineConfig{dir.string()});
  PhysicsWorld world;
  engine.AddSystem(world);
  engine.LoadSceneNow("good");
  auto* ground = engine.FindPath("Ground")->GetComponent<TerrainCollider>();
  ASSERT_EQ(ground->height_field.heights.size(), 9u);
  EXPECT_FLOAT_EQ(HeightAt(ground->height_field, 0, 0), 0.0f);

  struct Case {
    const char* field;
    const char* message;
  };
  const Case cases[] = {
      {R"("heights_file": "gone")", "terrain/gone.json: cannot be read"},
      {R"("heights_file": "short")", "terrain/short.json: holds 8 heights; the 3 x 3 grid"},
      {R"("heights_file": "words")", "terrain/words.json: heights[4]: expected a number"},
      {R"("heights_file": "dip", "heights": [1])", "give \"heights\" or \"heights_file\", not both"},
      {R"("heights": [1, 2, 3])", "holds 3 heights; the 3 x 3 grid needs 9"},
      {R"("heights": [])", "holds 0 heights"},
  };
  // Every case overwrites the same scene file and reuses the engine, so a failed load must also
  // leave the engine able to take the next one.
  for (const Case& c : cases) {
    write("scenes/bad.json", scene(c.field));
    try {
      engine.LoadSceneNow("bad");
      ADD_FAILURE() << c.field << " loaded";
    } catch (const LoadError& e) {
      EXPECT_THAT(e.what(),
                  ::testing::HasSubstr(R"(bad.json: object "Ground", component "TerrainCollider")"));
      EXPECT_THAT(e.what(), ::testing::HasSubstr(c.message));
    }
  }
  // The failed loads have not displaced the scene that was active before them.
  EXPECT_EQ(engine.ActiveScene().Name(), "good");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace wh::testing
