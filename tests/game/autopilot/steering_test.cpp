// The autopilot's stick and its memory of obstacles: the stick turns the way the player's turning rule
// needs (a positive yaw turns +z towards +x), walks only when roughly facing the target, turns on the spot
// when the target is close and to the side; a remembered box blocks a walk through it, not one past it or
// one out of its clearance; a flight near the country's edge runs along it and out of a corner.
#include "game/autopilot/steering.h"

#include <gtest/gtest.h>

#include "game/autopilot/obstacle_map.h"

namespace wh::testing {
namespace {

const glm::vec3 kNorth(0, 0, 1), kEast(1, 0, 0), kWest(-1, 0, 0), kSouth(0, 0, -1);

TEST(SteeringTest, TurnsAreSignedClockwiseFromAbove) {
  EXPECT_NEAR(TurnDegrees(kNorth, kEast), 90, 1e-3);
  EXPECT_NEAR(TurnDegrees(kNorth, kWest), -90, 1e-3);
  EXPECT_NEAR(std::abs(TurnDegrees(kNorth, kSouth)), 180, 1e-3);
  EXPECT_NEAR(TurnDegrees(kEast, kNorth), -90, 1e-3);
  EXPECT_NEAR(TurnDegrees(kWest, kSouth), -90, 1e-3);     // wraps round rather than turning 270
  EXPECT_EQ(TurnDegrees(kNorth, glm::vec3(0, 5, 0)), 0);  // straight up: no heading on the ground
}

TEST(SteeringTest, TheStickTurnsPastItsDeadZoneAndWalksOnlyWhenFacing) {
  struct Case {
    glm::vec3 wanted;
    float distance, arrive;
    float x_sign;  // -1 left, 0 none, 1 right
    bool walks;
  };
  const Case cases[] = {
      {kNorth, 20, 1, 0, true},                 // dead ahead
      {glm::vec3(0.2f, 0, 1), 20, 1, 1, true},  // a little right: a small turn while walking
      {kEast, 20, 1, 1, true},                  // far to the right: a wide curve
      {kWest, 20, 1, -1, true},
      {kSouth + glm::vec3(0.1f, 0, 0), 20, 1, 1, false},  // behind: turned to on the spot
      {kEast, 2, 0.5f, 1, false},                         // close and to the side: no circling round it
      {kNorth, 0.5f, 1, 0, false},                        // arrived
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.wanted.x << "," << c.wanted.z << " at " << c.distance);
    const glm::vec2 stick = StickTowards(kNorth, c.wanted, c.distance, c.arrive);
    if (c.x_sign == 0) {
      EXPECT_EQ(stick.x, 0);
    } else {
      EXPECT_GT(stick.x * c.x_sign, 0.5f);  // past the dead zone, or the animal would not turn at all
      EXPECT_LE(std::abs(stick.x), 1);
    }
    EXPECT_EQ(stick.y > 0, c.walks);
    EXPECT_GE(stick.y, 0);
  }
}

TEST(SteeringTest, AFlightNearTheEdgeRunsAlongItAndOutOfACorner) {
  struct Case {
    glm::vec3 position, heading, kept;
  };
  const Case cases[] = {
      {{0, 0, 0}, {3, 0, 4}, {3, 0, 4}},         // well inside: as it was
      {{150, 0, 0}, {3, 0, 4}, {0, 0, 4}},       // past the east limit: along the edge, north
      {{150, 0, 0}, {-3, 0, 4}, {-3, 0, 4}},     // already heading back in
      {{0, 0, -150}, {1, 0, -1}, {1, 0, 0}},     // past the south limit
      {{150, 0, -150}, {4, 0, -3}, {0, 0, 5}},   // cornered, fleeing mostly east: back north along it
      {{150, 0, -150}, {3, 0, -4}, {-5, 0, 0}},  // mostly south: back west
      {{-150, 0, 0}, {-1, 0, 0}, {0, 0, 1}},     // straight at the west edge: along it, not back
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.position.x << "," << c.position.z << " heading " << c.heading.x << "," << c.heading.z);
    const glm::vec3 kept = KeptInside(c.position, c.heading, 140);
    EXPECT_NEAR(kept.x, c.kept.x, 1e-4);
    EXPECT_NEAR(kept.z, c.kept.z, 1e-4);
  }
}

TEST(ObstacleMapTest, ABoxBlocksTheWalksThroughItOnly) {
  ObstacleMap map(0.5f, 4);
  map.Add({4, -1}, {6, 1});      // a rock
  map.Add({-40, 20}, {40, 21});  // a wall across many cells
  map.Build();
  struct Case {
    glm::vec2 from, to;
    bool blocked;
  };
  const Case cases[] = {
      {{0, 0}, {10, 0}, true},         // straight through the rock
      {{0, 0}, {3.7f, 0}, true},       // into its clearance
      {{0, 0}, {3.4f, 0}, false},      // stops short of it
      {{0, 1.6f}, {10, 1.6f}, false},  // past it, clear of the clearance
      {{3.8f, 0}, {0, 0}, false},      // out of its clearance, away from it
      {{-30, 10}, {-30, 30}, true},    // through the wall far from the rock
      {{-30, 10}, {30, 10}, false},    // along the wall
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y);
    EXPECT_EQ(map.Blocked(c.from, c.to), c.blocked);
  }
  EXPECT_FALSE(ObstacleMap().Blocked({0, 0}, {10, 0}));  // nothing remembered, nothing blocks
}

}  // namespace
}  // namespace wh::testing
