// The animal on the real level's ground, driven through the automation console: it stands still on the
// steepest slope inside the map's edge, walks up and down it at the walking speed without leaving the
// ground or sinking into it, never crosses the edge, and does not walk while it sleeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/height_field.h"
#include "engine/core/type_registry.h"
#include "game_process.h"

namespace wh::e2e {
namespace {

constexpr const char* kPlayer = "Player";
constexpr float kEdge = 180;  // the inner faces of the walls round the map

glm::vec3 Vec(const Json& v) { return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()}; }

class FootingTest : public ::testing::Test {
 protected:
  FootingTest() {
    const Json field = Get("Terrain", "TerrainCollider", "height_field");
    ground.columns = field["columns"];
    ground.rows = field["rows"];
    ground.size = {field["size"][0].get<float>(), field["size"][1].get<float>()};
    ground.origin = Vec(field["origin"]);
    ground.heights = field["heights"].get<std::vector<float>>();
    Frames(5);  // the level's start point has placed the animal
  }

  Json Ok(const Json& command) { return game->Ok(command); }
  Json Get(const std::string& path, const std::string& component, const std::string& field) {
    return game->Get(path, component, field);
  }
  glm::vec3 Position() { return Vec(Get(kPlayer, "", "position")); }
  void Place(glm::vec3 p, float yaw) {
    Ok({{"cmd", "set"}, {"path", kPlayer}, {"field", "position"}, {"value", {p.x, p.y, p.z}}});
    Ok({{"cmd", "set"}, {"path", kPlayer}, {"field", "rotation_euler"}, {"value", {0, yaw, 0}}});
  }
  void Stick(float y) { Ok({{"cmd", "stick"}, {"x", 0}, {"y", y}}); }
  void Frames(int n) { Ok({{"cmd", "step"}, {"frames", n}}); }

  // The centre of the steepest terrain triangle whose corners all lie inside the edge, and its gradient.
  std::pair<glm::vec3, float> SteepestSpot() const {
    const float dx = ground.size.x / static_cast<float>(ground.columns - 1);
    const float dz = ground.size.y / static_cast<float>(ground.rows - 1);
    glm::vec3 best{0.0f};
    float steepest = 0;
    for (int r = 0; r + 1 < ground.rows; ++r) {
      for (int c = 0; c + 1 < ground.columns; ++c) {
        const float x0 = ground.origin.x + static_cast<float>(c) * dx,
                    z0 = ground.origin.z + static_cast<float>(r) * dz;
        if (std::max(std::abs(x0), std::abs(x0 + dx)) > kEdge - 2 ||
            std::max(std::abs(z0), std::abs(z0 + dz)) > kEdge - 2)
          continue;
        for (glm::vec2 centre :
             {glm::vec2(x0 + dx * 2 / 3, z0 + dz / 3), glm::vec2(x0 + dx / 3, z0 + dz * 2 / 3)}) {
          const glm::vec3 n = NormalOfTriangleAt(centre);
          const float gradient = std::sqrt(n.x * n.x + n.z * n.z) / n.y;
          if (gradient > steepest) {
            steepest = gradient;
            best = {centre.x, HeightAt(ground, centre.x, centre.y), centre.y};
          }
        }
      }
    }
    return {best, steepest};
  }
  // The normal of the single triangle under (x, z), from three height samples close round it.
  glm::vec3 NormalOfTriangleAt(glm::vec2 p) const {
    const float e = 0.05f;
    const float h = HeightAt(ground, p.x, p.y);
    return glm::normalize(glm::vec3(-(HeightAt(ground, p.x + e, p.y) - h) / e, 1.0f,
                                    -(HeightAt(ground, p.x, p.y + e) - h) / e));
  }
  // How far the animal's body clears the ground: its round ends' distances to the ground planes under them,
  // less their radius. Near 0 standing on the ground, below 0 inside it.
  float Clearance() {
    const Json capsule = Get(kPlayer, "CapsuleCollider", "");
    const float scale = Vec(Get(kPlayer, "", "local_scale")).x;
    const float yaw = glm::radians(Get(kPlayer, "", "rotation_euler")[1].get<float>());
    const float radius = capsule["radius"].get<float>() * scale;
    const float half = capsule["height"].get<float>() * scale / 2 - radius;
    const glm::vec3 centre = Position() + Vec(capsule["center"]) * scale;
    const glm::vec3 forward(std::sin(yaw), 0, std::cos(yaw));
    float clearance = 1e9f;
    for (glm::vec3 end : {centre + forward * half, centre - forward * half}) {
      const glm::vec3 n = NormalOfTriangleAt({end.x, end.z});
      clearance = std::min(clearance, (end.y - HeightAt(ground, end.x, end.z)) * n.y - radius);
    }
    return clearance;
  }

  Scratch scratch;
  std::unique_ptr<GameProcess> game = std::make_unique<GameProcess>(
      scratch, std::vector<std::string>{"--headless", "--automation", "--scene", "game", "--level", "0",
                                        "--data", DataDir(), "--prefs", scratch / "prefs.sqlite"});
  HeightField ground;
};

TEST_F(FootingTest, StandingStillHoldsOnTheSteepestSlopeInsideTheEdge) {
  auto [spot, gradient] = SteepestSpot();
  ASSERT_GT(gradient, 0.6f) << "the level's steepest standable slope";
  Place(spot + glm::vec3(0, 0.5f, 0), 0);
  Frames(30);
  const glm::vec3 settled = Position();
  EXPECT_NEAR(Clearance(), 0.0f, 0.03f) << "on the ground";
  Frames(120);
  EXPECT_LT(glm::distance(Position(), settled), 0.05f);
}

TEST_F(FootingTest, WalkingUpAndDownTheSteepestSlopeKeepsTheWalkingSpeedAndTheGround) {
  auto [spot, gradient] = SteepestSpot();
  const glm::vec3 n = NormalOfTriangleAt({spot.x, spot.z});
  const float uphill = glm::degrees(std::atan2(-n.x, -n.z));
  const float speed = Get(kPlayer, "PlayerController", "base_speed");
  for (float yaw : {uphill, uphill + 180}) {
    SCOPED_TRACE(yaw == uphill ? "uphill" : "downhill");
    const glm::vec3 forward(std::sin(glm::radians(yaw)), 0, std::cos(glm::radians(yaw)));
    Place(spot - forward * 1.5f + glm::vec3(0, 0.5f, 0), yaw);  // the walk crosses the triangle's centre
    Frames(30);
    Stick(1);
    Frames(1);  // the first frame reads the stick
    glm::vec3 last = Position();
    float path = 0, lowest = 1e9f, highest = -1e9f;
    for (int i = 0; i < 30; ++i) {
      Frames(1);
      const glm::vec3 p = Position();
      path += glm::distance(p, last);
      last = p;
      const float clearance = Clearance();
      lowest = std::min(lowest, clearance);
      highest = std::max(highest, clearance);
    }
    Stick(0);
    EXPECT_NEAR(path / 0.5f, speed, 0.05f * speed) << "along the ground";
    EXPECT_GT(lowest, -0.03f) << "never inside the slope";
    EXPECT_LT(highest, 0.05f) << "never off the ground";
  }
}

TEST_F(FootingTest, WalkingOutwardsAnyWayNeverCrossesTheEdge) {
  const int full = Get(kPlayer, "PlayerController", "stats.max_values.health");
  for (float yaw = 0; yaw < 360; yaw += 45) {
    SCOPED_TRACE(yaw);
    // 20 u inside the wall (straight out, or diagonally towards a corner), where nothing solid stands.
    const glm::vec2 out(std::round(std::sin(glm::radians(yaw))), std::round(std::cos(glm::radians(yaw))));
    const glm::vec2 start = out * (kEdge - 20);
    Place({start.x, HeightAt(ground, start.x, start.y) + 1.0f, start.y}, yaw);
    Frames(30);
    Stick(1);
    float furthest = 0;
    for (int second = 0; second < 8; ++second) {  // 48 u at 6 u/s: well past the wall
      // A creature it meets on the way may bite: it must not die of it before it gets there.
      Ok({{"cmd", "set"},
          {"path", kPlayer},
          {"component", "PlayerController"},
          {"field", "stats.current_values.health"},
          {"value", full}});
      Frames(60);
      const glm::vec3 p = Position();
      furthest = std::max({furthest, std::abs(p.x), std::abs(p.z)});
    }
    Stick(0);
    EXPECT_LT(furthest, kEdge);
    EXPECT_GT(furthest, kEdge - 2) << "it walked up to the wall";
  }
}

TEST_F(FootingTest, WhileAsleepNeitherKeysNorTheConsolesStickWalk) {
  const glm::vec3 nest = Vec(Get("Nest", "", "position"));
  Place(nest + glm::vec3(0, 0.3f, 0), 0);
  Frames(10);
  ASSERT_TRUE(Ok({{"cmd", "click"}, {"path", "HUD/Sleep"}})["clicked"].get<bool>());
  const glm::vec3 asleep = Position();
  Ok({{"cmd", "key"}, {"key", "W"}, {"state", "down"}});
  Frames(60);
  Ok({{"cmd", "key"}, {"key", "W"}, {"state", "up"}});
  Stick(1);
  Frames(60);
  EXPECT_LT(glm::distance(Position(), asleep), 0.01f);
  Frames(200);  // awake after five seconds, the stick still held
  EXPECT_GT(glm::distance(Position(), asleep), 1.0f);
  Stick(0);
}

}  // namespace
}  // namespace wh::e2e
