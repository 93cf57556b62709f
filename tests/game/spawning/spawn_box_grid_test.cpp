// Which spawn box a ray straight down meets first: stacked, overlapping, wide and far-apart boxes.
#include "game/spawning/spawn_box_grid.h"

#include <gtest/gtest.h>

#include <limits>

namespace wh {
namespace {

TEST(SpawnBoxGrid, ARayDownMeetsTheHighestTopWithinReach) {
  SpawnBoxGrid grid;
  grid.Build({
      {{{0, 0, 0}, {10, 1, 10}}, 1},        // a plain box
      {{{2, 3, 2}, {4, 4, 4}}, 2},          // a small one above it
      {{{30, 0, 30}, {31, 1, 31}}, 3},      // far away: many cells between
      {{{-20, -5, -20}, {40, -4, 40}}, 4},  // under everything, over many cells
      {{{9, 0, 9}, {12, 1, 12}}, 5},        // overlapping the first at the same height
  });
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    glm::vec3 origin;
    float reach;
    int layer;  // 0: no box
  } cases[] = {
      {{3, 10, 3}, 100, 2},
      {{3, 3.5f, 3}, 100, 2} /* starts inside */,
      {{3, 2, 3}, 100, 1} /* starts under the small one */,
      {{6, 10, 6}, 100, 1},
      {{6, 10, 6}, 9, 1} /* the top just in reach */,
      {{6, 10, 6}, 8.9f, 0},
      {{9.5f, 10, 9.5f}, 100, 1} /* the same height: the first built */,
      {{11, 10, 11}, 100, 5},
      {{20, 10, 20}, 100, 4},
      {{30.5f, 10, 30.5f}, 100, 3},
      {{40, 10, 40}, 100, 4} /* on the far corner */,
      {{100, 10, 100}, 100, 0},
      {{-50, 10, 0}, 100, 0},
      {{nan, 10, 0}, 100, 0},
  };
  for (const Case& c : cases) {
    const SpawnBoxGrid::Box* box = grid.FirstBelow(c.origin, c.reach);
    EXPECT_EQ(box ? box->layer : 0, c.layer)
        << c.origin.x << " " << c.origin.y << " " << c.origin.z << " reach " << c.reach;
  }
}

TEST(SpawnBoxGrid, BoxesFarApartStillFindTheirOwn) {
  // Spread over a million units: the cells grow rather than the table.
  SpawnBoxGrid grid;
  grid.Build(
      {{{{-5e5f, 0, -5e5f}, {-5e5f + 2, 1, -5e5f + 2}}, 1}, {{{5e5f, 0, 5e5f}, {5e5f + 2, 1, 5e5f + 2}}, 2}});
  const SpawnBoxGrid::Box* first = grid.FirstBelow({-5e5f + 1, 5, -5e5f + 1}, 10);
  const SpawnBoxGrid::Box* second = grid.FirstBelow({5e5f + 1, 5, 5e5f + 1}, 10);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->layer, 1);
  EXPECT_EQ(second->layer, 2);
  EXPECT_EQ(grid.FirstBelow({0, 5, 0}, 10), nullptr);
  SpawnBoxGrid empty;
  empty.Build({});
  EXPECT_EQ(empty.FirstBelow({0, 5, 0}, 10), nullptr);
}

}  // namespace
}  // namespace wh
