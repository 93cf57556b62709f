#include "engine/render/ui_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace wh {
namespace {

const Sprite kSprite{{0.0f, 0.0f}, {1.0f, 1.0f}, 1, 1};

// Area covered by the triangles, in square pixels.
float Area(const std::vector<UiVertex>& v) {
  float area = 0.0f;
  for (size_t i = 0; i + 2 < v.size(); i += 3) {
    glm::vec2 a = v[i].position, b = v[i + 1].position, c = v[i + 2].position;
    area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
  }
  return area;
}

glm::vec2 Low(const std::vector<UiVertex>& v) {
  glm::vec2 low(1e9f);
  for (const UiVertex& p : v) low = glm::min(low, p.position);
  return low;
}
glm::vec2 High(const std::vector<UiVertex>& v) {
  glm::vec2 high(-1e9f);
  for (const UiVertex& p : v) high = glm::max(high, p.position);
  return high;
}

const ScreenRect kRect{{100, 50}, {200, 40}, {0.5f, 0.5f}, 0.0f};

TEST(ImageTriangles, LinearFillsCoverTheRightPart) {
  struct Case {
    FillMethod method;
    int origin;
    float amount;
    glm::vec2 low, high;
  } cases[] = {
      {FillMethod::Horizontal, 0, 0.5f, {100, 50}, {200, 90}},   // from the left
      {FillMethod::Horizontal, 1, 0.25f, {250, 50}, {300, 90}},  // from the right
      {FillMethod::Vertical, 0, 0.5f, {100, 70}, {300, 90}},     // from the bottom (y down on screen)
      {FillMethod::Vertical, 1, 0.75f, {100, 50}, {300, 80}},    // from the top
      {FillMethod::None, 0, 0.1f, {100, 50}, {300, 90}},         // no fill method ignores the amount
  };
  for (const Case& c : cases) {
    std::vector<UiVertex> v;
    BuildImageTriangles(kRect, kSprite, {c.method, c.amount, c.origin, true}, v);
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(Low(v), c.low) << static_cast<int>(c.method) << " origin " << c.origin;
    EXPECT_EQ(High(v), c.high) << static_cast<int>(c.method) << " origin " << c.origin;
  }
}

TEST(ImageTriangles, TextureCoordinatesFollowTheFill) {
  std::vector<UiVertex> v;
  BuildImageTriangles(kRect, kSprite, {FillMethod::Horizontal, 0.5f, 0, true}, v);
  for (const UiVertex& p : v) EXPECT_NEAR(p.uv.x, (p.position.x - 100.0f) / 200.0f, 1e-5f);
}

TEST(ImageTriangles, EmptyFillOrRectDrawsNothing) {
  std::vector<UiVertex> v;
  BuildImageTriangles(kRect, kSprite, {FillMethod::Horizontal, 0.0f, 0, true}, v);
  BuildImageTriangles({{0, 0}, {0, 10}, {0.5f, 0.5f}, 0.0f}, kSprite, {}, v);
  EXPECT_TRUE(v.empty());
}

TEST(ImageTriangles, RadialFillCoversTheAngleFromItsOrigin) {
  ScreenRect square{{0, 0}, {100, 100}, {0.5f, 0.5f}, 0.0f};
  // The fill grows by angle: at every eighth of a turn it has covered that share of the square.
  for (float amount : {0.125f, 0.25f, 0.5f, 0.625f, 1.0f}) {
    std::vector<UiVertex> v;
    BuildImageTriangles(square, kSprite, {FillMethod::Radial360, amount, 2, true}, v);
    EXPECT_NEAR(Area(v), 10000.0f * amount, 1.0f) << amount;
  }
  std::vector<UiVertex> quarter;
  BuildImageTriangles(square, kSprite, {FillMethod::Radial360, 0.25f, 2, true}, quarter);
  EXPECT_EQ(Low(quarter), glm::vec2(50, 0));  // top-right quarter only
  EXPECT_EQ(High(quarter), glm::vec2(100, 50));
  std::vector<UiVertex> other_way;
  BuildImageTriangles(square, kSprite, {FillMethod::Radial360, 0.25f, 2, false}, other_way);
  EXPECT_EQ(Low(other_way), glm::vec2(0, 0));  // counter-clockwise: top-left quarter
  EXPECT_EQ(High(other_way), glm::vec2(50, 50));
}

TEST(ImageTriangles, RotationTurnsAboutThePivotClockwise) {
  std::vector<UiVertex> v;
  ScreenRect r{{0, 0}, {100, 20}, {0.5f, 0.5f}, 90.0f};
  BuildImageTriangles(r, kSprite, {}, v);
  EXPECT_NEAR(Low(v).x, 40.0f, 1e-3f);
  EXPECT_NEAR(High(v).x, 60.0f, 1e-3f);
  EXPECT_NEAR(Low(v).y, -40.0f, 1e-3f);
  EXPECT_NEAR(High(v).y, 60.0f, 1e-3f);
  // The right end of the bar (u = 1) goes down the screen when turned clockwise.
  for (const UiVertex& p : v) {
    if (p.uv.x > 0.5f) {
      EXPECT_GT(p.position.y, 10.0f);
    }
  }
}

// A 64-pixel sprite whose 16-pixel edges keep their size: over a 200 x 40 bar at 2 screen pixels per sprite
// pixel, the corners are 20 pixels square (half the bar's height), and the middle stretches.
TEST(ImageTriangles, ANineSlicedSpriteKeepsItsCornersAndFillsWithARoundEnd) {
  const Sprite sliced{{0.0f, 0.0f}, {1.0f, 1.0f}, 64, 64, 16.0f};
  std::vector<UiVertex> v;
  BuildImageTriangles(kRect, sliced, {}, v, 1.0f);
  ASSERT_EQ(v.size(), 9u * 6u);
  EXPECT_NEAR(Area(v), 200.0f * 40.0f, 1e-2f);
  // The top-left corner: 16 screen pixels of the 16 sprite pixels of border.
  EXPECT_EQ(v[0].position, glm::vec2(100, 50));
  EXPECT_EQ(v[2].position, glm::vec2(116, 66));
  EXPECT_EQ(v[2].uv, glm::vec2(0.25f, 0.25f));

  v.clear();
  BuildImageTriangles(kRect, sliced, {}, v, 2.0f);
  EXPECT_EQ(v[2].position, glm::vec2(120, 70)) << "32 pixels wanted, shrunk to half the height";

  v.clear();
  BuildImageTriangles(kRect, sliced, {FillMethod::Horizontal, 0.5f, 0, true}, v, 1.0f);
  EXPECT_EQ(Low(v), glm::vec2(100, 50));
  EXPECT_EQ(High(v), glm::vec2(200, 90));
  EXPECT_EQ(v[v.size() - 4].position.x, 200.0f);
  EXPECT_EQ(v[v.size() - 4].uv.x, 1.0f) << "the sprite's right edge, rounded, ends the filled part";
}

}  // namespace
}  // namespace wh
