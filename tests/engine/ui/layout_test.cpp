/*
 * Checks where rectangles end up on the screen, working from one transform up to a whole canvas.
 * The table tests at the top call Place and ScaleFor directly with plain values, so they need no
 * engine. The fixture tests build objects under a canvas, run UpdateLayout and then read
 * ScreenRect, which gives screen pixels. That order matters: a change to an anchor, sibling index,
 * screen size or enabled flag is checked only after another UpdateLayout. Expected numbers are
 * worked out by hand from the inputs, with y growing downwards from the top-left corner.
 */
#include <gtest/gtest.h>

#include "engine/ui/grid_layout_group.h"
#include "engine/ui/row_layout_group.h"
#include "ui_fixture.h"

namespace wh::test {
namespace {

// Compares each coordinate on its own, so a failure names the one that is off. The float
// comparison leaves room for a few last-place rounding errors but not for a visible shift.
void ExpectRect(const UiRect& actual, glm::vec2 position, glm::vec2 size) {
  EXPECT_FLOAT_EQ(actual.position.x, position.x);
  EXPECT_FLOAT_EQ(actual.position.y, position.y);
  EXPECT_FLOAT_EQ(actual.size.x, size.x);
  EXPECT_FLOAT_EQ(actual.size.y, size.y);
}

// Per axis, the rows follow one rule: size is the anchor span times the parent's size, plus
// size_delta; the pivot point lies at anchor_min plus pivot times the span, moved by
// anchored_position; the corner is that point less pivot times size. In the first row, x gives
// size 0 * 400 + 100 = 100, pivot point 100 + 0.5 * 400 = 300 and corner 300 - 0.5 * 100 = 250.
struct PlaceCase {
  const char* what;
  glm::vec2 anchor_min, anchor_max, pivot, anchored_position, size_delta;
  glm::vec2 position, size;  // expected, inside a parent at (100, 50) of size 400 x 200
};

TEST(RectTransformPlace, AnchorsPivotPositionAndSize) {
  const PlaceCase cases[] = {
      {"centred point anchor, centred pivot",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {100, 40},
       {250, 130},
       {100, 40}},
      {"top-left anchor and pivot, offset", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {30, 40}, {110, 70}, {30, 40}},
      {"bottom-right anchor, bottom-right pivot",
       {1, 1},
       {1, 1},
       {1, 1},
       {-5, -5},
       {50, 20},
       {445, 225},
       {50, 20}},
      {"top-left anchor, centred pivot", {0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {40, 20}, {80, 40}, {40, 20}},
      {"stretched over the parent", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 50}, {400, 200}},
      {"stretched with a 10 inset on each side",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {-20, -20},
       {110, 60},
       {380, 180}},
      {"stretched, pivot at left, moved right",
       {0, 0},
       {1, 1},
       {0, 0.5f},
       {15, 0},
       {-20, 0},
       {115, 50},
       {380, 200}},
      {"horizontal stretch of the top band",
       {0, 0},
       {1, 0},
       {0.5f, 0},
       {0, 5},
       {0, 30},
       {100, 55},
       {400, 30}},
      {"anchor box over the right half",
       {0.5f, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {0, 0},
       {300, 50},
       {200, 200}},
  };
  // The parent starts away from the origin, so a result that left out the parent's position would
  // fail in every row.
  const UiRect parent{{100, 50}, {400, 200}};
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.what);
    RectTransform rect;
    rect.anchor_min = c.anchor_min;
    rect.anchor_max = c.anchor_max;
    rect.pivot = c.pivot;
    rect.anchored_position = c.anchored_position;
    rect.size_delta = c.size_delta;
    ExpectRect(rect.Place(parent), c.position, c.size);
  }
}

// In ScaleWithScreenSize the expected value is (width / 1280)^(1 - match) * (height / 720)^match,
// with match held to at most 1. For 2560 x 720 the two ratios are 2 and 1, so match 0 gives 2,
// match 1 gives 1 and match 0.5 gives the square root of 2. ConstantPixelSize returns scale_factor
// unchanged.
struct ScaleCase {
  const char* what;
  CanvasScaleMode mode;
  float match, scale_factor;
  glm::vec2 screen;
  float expected;
};

TEST(CanvasScale, FromReferenceResolution) {
  const ScaleCase cases[] = {
      {"reference size", CanvasScaleMode::ScaleWithScreenSize, 0.5f, 1, {1280, 720}, 1.0f},
      {"twice the reference, any match", CanvasScaleMode::ScaleWithScreenSize, 0.3f, 1, {2560, 1440}, 2.0f},
      {"wider screen, match width", CanvasScaleMode::ScaleWithScreenSize, 0, 1, {2560, 720}, 2.0f},
      {"wider screen, match height", CanvasScaleMode::ScaleWithScreenSize, 1, 1, {2560, 720}, 1.0f},
      {"wider screen, half way: geometric mean",
       CanvasScaleMode::ScaleWithScreenSize,
       0.5f,
       1,
       {2560, 720},
       std::sqrt(2.0f)},
      {"phone in landscape, match height", CanvasScaleMode::ScaleWithScreenSize, 1, 1, {2400, 1080}, 1.5f},
      {"match beyond 1 is held at 1", CanvasScaleMode::ScaleWithScreenSize, 3, 1, {2560, 720}, 1.0f},
      {"constant pixel size ignores the screen",
       CanvasScaleMode::ConstantPixelSize,
       0.5f,
       1.25f,
       {2560, 1440},
       1.25f},
  };
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(c.what);
    Canvas canvas;
    canvas.scale_mode = c.mode;
    canvas.reference_resolution = {1280, 720};
    canvas.match_width_or_height = c.match;
    canvas.scale_factor = c.scale_factor;
    // A small tolerance rather than float equality, because blending the two ratios can round
    // differently from the expected constant.
    EXPECT_NEAR(canvas.ScaleFor(c.screen), c.expected, 1e-5f);
  }
}

// Expand takes the lower of the two ratios. At 800 x 1280 they are 0.625 and about 1.78, at 2400 x
// 1080 they are 1.875 and 1.5, and at 1920 x 1080 both are 1.5.
TEST(CanvasScale, ExpandTakesTheSmallerScaleSoTheReferenceFitsEitherWay) {
  Canvas canvas;
  canvas.reference_resolution = {1280, 720};
  canvas.screen_match_mode = CanvasScreenMatch::Expand;
  canvas.match_width_or_height = 1;                          // not read in this mode
  EXPECT_NEAR(canvas.ScaleFor({800, 1280}), 0.625f, 1e-5f);  // upright: the width decides
  EXPECT_NEAR(canvas.ScaleFor({2400, 1080}), 1.5f, 1e-5f);   // wide: the height decides
  EXPECT_NEAR(canvas.ScaleFor({1920, 1080}), 1.5f, 1e-5f);
}

using Layout = UiFixture;

TEST_F(Layout, ScaledCanvasPlacesElementsInReferenceUnits) {
  Object& canvas_object = MakeCanvas();
  Canvas& canvas = *canvas_object.GetComponent<Canvas>();
  canvas.scale_mode = CanvasScaleMode::ScaleWithScreenSize;
  canvas.match_width_or_height = 1;
  ui.SetScreenSize({2400, 1080});  // 1.5 screen pixels per unit; the canvas is 1600 x 720 units
  Object& corner = engine.CreateObject("Corner", &canvas_object);
  RectTransform& rect = corner.AddComponent<RectTransform>();
  // Anchors and pivot share the corner, so anchored_position runs from the canvas corner to the
  // element's own corner and negative values move it inwards.
  rect.anchor_min = rect.anchor_max = rect.pivot = glm::vec2(1, 1);  // bottom-right corner
  rect.anchored_position = {-20, -20};
  rect.size_delta = {200, 100};
  Object& inner = MakeElement("Inner", corner, {10, 10}, {50, 50});
  ui.UpdateLayout();
  ExpectRect(canvas_object.GetComponent<RectTransform>()->ScreenRect(), {0, 0}, {2400, 1080});
  // Corner: (1600 - 20 - 200, 720 - 20 - 100) = (1380, 600) units.
  ExpectRect(rect.ScreenRect(), {2070, 900}, {300, 150});
  // Offsets inside a scaled parent scale too: 10 units become 15 pixels from Corner's (2070, 900),
  // and 50 units become 75.
  ExpectRect(inner.GetComponent<RectTransform>()->ScreenRect(), {2085, 915}, {75, 75});
  EXPECT_FLOAT_EQ(inner.GetComponent<RectTransform>()->CanvasScale(), 1.5f);
}

// The count matters only to the fixed-column row; the flexible rows pass 0 and take their columns
// from the width.
struct GridCase {
  const char* what;
  GridConstraint constraint;
  int count;
  float width;                     // of the grid element
  std::vector<glm::vec2> corners;  // expected top-left of each of 5 children, relative to the grid
};

// Column and row steps are cell size plus spacing, 40 + 5 = 45 across and 30 + 10 = 40 down. At
// width 160 the room is 130 and 135 / 45 is exactly 3; at 159 it is 134 / 45, just under 3, so two
// columns remain. At width 20 the room is negative, yet one column is still used.
TEST_F(Layout, GridPlacesCellsRowByRow) {
  const GridCase cases[] = {
      // Flexible: room = width - 10 - 20; columns = floor((room + 5) / (40 + 5)).
      {"flexible, three columns fit exactly",
       GridConstraint::Flexible,
       0,
       160,
       {{10, 4}, {55, 4}, {100, 4}, {10, 44}, {55, 44}}},
      {"flexible, one unit short of three",
       GridConstraint::Flexible,
       0,
       159,
       {{10, 4}, {55, 4}, {10, 44}, {55, 44}, {10, 84}}},
      {"flexible, narrower than a cell: one column",
       GridConstraint::Flexible,
       0,
       20,
       {{10, 4}, {10, 44}, {10, 84}, {10, 124}, {10, 164}}},
      {"fixed four columns overflow the width",
       GridConstraint::FixedColumnCount,
       4,
       100,
       {{10, 4}, {55, 4}, {100, 4}, {145, 4}, {10, 44}}},
  };
  for (const GridCase& c : cases) {
    SCOPED_TRACE(c.what);
    Object& canvas = MakeCanvas();
    Object& grid_object = MakeElement("Grid", canvas, {100, 100}, {c.width, 300});
    GridLayoutGroup& grid = grid_object.AddComponent<GridLayoutGroup>();
    grid.cell_size = {40, 30};
    grid.spacing = {5, 10};
    // The order is left, right, top, bottom: the first cell starts at (10, 4), and the 20 on the
    // right only narrows the room for flexible columns.
    grid.padding = {10, 20, 4, 0};
    grid.constraint = c.constraint;
    grid.constraint_count = c.count;
    std::vector<Object*> cells;
    for (int i = 0; i < 6; ++i) {
      // Their own anchors and sizes are overruled by the grid.
      cells.push_back(&MakeElement("Cell" + std::to_string(i), grid_object, {999, 999}, {1, 1}));
    }
    cells[2]->SetActive(false);  // an inactive child takes no cell
    // Dropping the inactive child from the list keeps the indexes in step with the five expected
    // corners, so Cell3 is checked against the third slot.
    cells.erase(cells.begin() + 2);
    ui.UpdateLayout();
    for (size_t i = 0; i < cells.size(); ++i) {
      SCOPED_TRACE(i);
      ExpectRect(cells[i]->GetComponent<RectTransform>()->ScreenRect(), glm::vec2(100, 100) + c.corners[i],
                 {40, 30});
    }
    // Each round builds its own canvas under the same name, so the old one goes before the next
    // case starts.
    engine.DestroyImmediate(canvas);
  }
}

// Unlike the grid, row groups keep each child's size and only set its position. B starts at 50 + 5
// + 30 + 8 = 93, and D at 20 + 2 = 22 below the top of a column without padding.
TEST_F(Layout, RowGroupsStackChildrenAtTheirOwnSizes) {
  Object& canvas = MakeCanvas();
  Object& row = MakeElement("Row", canvas, {50, 60}, {500, 100});
  auto& horizontal = row.AddComponent<HorizontalLayoutGroup>();
  horizontal.spacing = 8;
  horizontal.padding = {5, 0, 3, 0};
  Object& a = MakeElement("A", row, {0, 0}, {30, 20});
  Object& b = MakeElement("B", row, {0, 0}, {70, 40});
  Object& column = MakeElement("Column", canvas, {0, 0}, {100, 500});
  auto& vertical = column.AddComponent<VerticalLayoutGroup>();
  vertical.spacing = 2;
  Object& c = MakeElement("C", column, {0, 0}, {30, 20});
  // A child stretched over its parent's width keeps that width in the column.
  Object& d = MakeElement("D", column, {0, 0}, {0, 10});
  // The anchors now span the full width, so D's zero size_delta on x yields 0 + 100 = 100.
  d.GetComponent<RectTransform>()->anchor_max = {1, 0};
  ui.UpdateLayout();
  ExpectRect(a.GetComponent<RectTransform>()->ScreenRect(), {55, 63}, {30, 20});
  ExpectRect(b.GetComponent<RectTransform>()->ScreenRect(), {93, 63}, {70, 40});
  ExpectRect(c.GetComponent<RectTransform>()->ScreenRect(), {0, 0}, {30, 20});
  ExpectRect(d.GetComponent<RectTransform>()->ScreenRect(), {0, 22}, {100, 10});

  // Sibling order is layout order; a disabled group leaves the children to their own anchors.
  b.SetSiblingIndex(0);
  ui.UpdateLayout();
  // With B first, A follows at 55 + 70 + 8 = 133.
  ExpectRect(b.GetComponent<RectTransform>()->ScreenRect(), {55, 63}, {70, 40});
  ExpectRect(a.GetComponent<RectTransform>()->ScreenRect(), {133, 63}, {30, 20});
  horizontal.SetEnabled(false);
  ui.UpdateLayout();
  // A's own offset is (0, 0), so without the group it returns to the row's corner, with neither
  // padding nor spacing.
  ExpectRect(a.GetComponent<RectTransform>()->ScreenRect(), {50, 60}, {30, 20});
}

}  // namespace
}  // namespace wh::test
