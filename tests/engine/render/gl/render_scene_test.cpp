// Pixel checks on screenshots of the test scene, drawn by the OpenGL backend in a real window.
// The PNGs stay under build/render-artifacts/ for a person to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/gl_backend.h"
#include "engine/render/screenshot.h"
#include "engine/render/window.h"
#include "tests/engine/render/gl/test_scene.h"

namespace wh::test {
namespace {

// The macro has to be a string literal, because the compiler joins it to the one after it. The
// slash at the end lets a file name be appended directly.
const std::string kArtifacts = WH_BINARY_DIR "/render-artifacts/";

// Channels come back as floats on the 0 to 255 scale, so thresholds in the tests are in byte
// steps. Row 0 is the top of the picture.
glm::vec3 Rgb(const Image& image, int x, int y) {
  const uint8_t* p = image.At(x, y);
  return {p[0], p[1], p[2]};
}

float MeanBrightness(const Image& image) {
  double sum = 0.0;
  // Pixels are four bytes each. The fourth is skipped, and the divisor therefore counts three
  // channels per pixel, which gives a mean between 0 and 255.
  for (size_t i = 0; i < image.pixels.size(); i += 4)
    sum += image.pixels[i] + image.pixels[i + 1] + image.pixels[i + 2];
  return static_cast<float>(sum / (static_cast<double>(image.width) * image.height * 3.0));
}

// Straight-line distance in colour space, not a per-channel limit: a change of 18 in all three
// channels is a distance of about 31 and passes a limit of 30, while 18 in one channel does not.
bool Differs(glm::vec3 a, glm::vec3 b, float by) { return glm::length(a - b) > by; }

// Counts pixels in [x0, x1) x [y0, y1) for which `test(x, y)` holds.
template <typename Test>
int Count(int x0, int y0, int x1, int y1, Test test) {
  // The upper bounds are excluded, so neighbouring rectangles share no pixels and an empty or
  // reversed range counts 0.
  int n = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) n += test(x, y) ? 1 : 0;
  }
  return n;
}

// One window, renderer and scene serve the whole suite, and the three standard pictures are taken
// once, before the first test. Tests read those stored images, so a test that shoots again with
// other options does not disturb the rest.
class RenderSceneTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WindowSettings settings;
    settings.width = kShotSize.x;
    settings.height = kShotSize.y;
    settings.vsync = false;
    settings.resizable = false;
    // The window comes first because the OpenGL backend needs a current context to create its
    // objects in.
    window_ = new Window(settings);
    renderer_ = new Renderer(std::make_unique<GlBackend>());
    scene_ = new TestScene(MakeTestScene(*renderer_));
    ASSERT_TRUE(renderer_->LoadFont());
    day_ = new Image(Shoot({}, "scene_day"));
    night_ = new Image(Shoot({.night = true}, "scene_night"));
    // The baseline for the row test: same camera and daylight as the day picture. Turning models
    // off also removes the world bar and the floating text, so those show up as differences too.
    empty_ = new Image(Shoot({.models = false, .ui = false}, "scene_without_models"));
  }
  static void TearDownTestSuite() {
    delete day_;
    delete night_;
    delete empty_;
    delete scene_;
    // The renderer goes before the window, while the OpenGL context its backend uses still exists.
    delete renderer_;
    delete window_;
  }

  // Draws one frame, saves it as a PNG and returns the same frame as an image. The checks are
  // EXPECT because ASSERT can only be used in functions that return void. A failed capture yields
  // a default Image instead of stopping here.
  static Image Shoot(const DrawOptions& options, const std::string& name) {
    FrameStats stats = DrawTestScene(*renderer_, *scene_, options);
    EXPECT_GT(stats.draw_calls, 0);
    EXPECT_TRUE(SaveScreenshot(*renderer_, kArtifacts + name + ".png"));
    // Captured before Present, since OpenGL leaves the back buffer undefined after a swap.
    std::optional<Image> image = renderer_->Capture();
    window_->Present();
    return image.value_or(Image{});
  }

  static inline Window* window_ = nullptr;
  static inline Renderer* renderer_ = nullptr;
  static inline TestScene* scene_ = nullptr;
  static inline Image *day_ = nullptr, *night_ = nullptr, *empty_ = nullptr;
};

TEST_F(RenderSceneTest, SkyAtTheTopAndGroundAtTheBottom) {
  ASSERT_EQ(day_->width, kShotSize.x);
  ASSERT_EQ(day_->height, kShotSize.y);
  // Column 900 lies to the right of the text panel, which ends at x 660, and of the bar, which
  // ends at 440, so only the world is sampled here and near the bottom.
  glm::vec3 sky = Rgb(*day_, 900, 4);
  EXPECT_GT(sky.b, sky.r + 40) << sky.r << " " << sky.g << " " << sky.b;
  EXPECT_GT(sky.b, 180);
  glm::vec3 ground = Rgb(*day_, 900, 712);
  EXPECT_GT(ground.g, ground.b + 40) << ground.r << " " << ground.g << " " << ground.b;
  EXPECT_GT(ground.g, ground.r);
}

TEST_F(RenderSceneTest, TheRedBoxIsWhereTheScenePutsIt) {
  glm::vec2 centre = ToScreen(scene_->camera, scene_->red_box_centre, kShotSize);
  int cx = static_cast<int>(centre.x), cy = static_cast<int>(centre.y);
  auto red = [&](int x, int y) {
    glm::vec3 c = Rgb(*day_, x, y);
    return c.r > 100 && c.g < 40 && c.b < 40;
  };
  EXPECT_TRUE(red(cx, cy)) << cx << ", " << cy;
  // The square holds 20 x 20 = 400 pixels, so up to 19 may miss the red test, for example through
  // shading or edges.
  EXPECT_GT(Count(cx - 10, cy - 10, cx + 10, cy + 10, red), 380);
  // Well away from it there is no red.
  EXPECT_EQ(Count(cx + 200, cy - 10, cx + 220, cy + 10, red), 0);
}

TEST_F(RenderSceneTest, AFadedBoxLetsAboutItsShareOfPixelsThrough) {
  const Image faded = Shoot({.red_box_alpha = 0.3f}, "scene_red_box_faded");
  // At alpha 0 the dither must drop the box completely, which the last check of this test counts
  // as no red at all.
  const Image gone = Shoot({.red_box_alpha = 0.0f}, "scene_red_box_gone");
  glm::vec2 centre = ToScreen(scene_->camera, scene_->red_box_centre, kShotSize);
  int cx = static_cast<int>(centre.x), cy = static_cast<int>(centre.y);
  auto red_in = [](const Image& image) {
    return [&image](int x, int y) {
      glm::vec3 c = Rgb(image, x, y);
      return c.r > 100 && c.g < 40 && c.b < 40;
    };
  };
  const int solid = Count(cx - 10, cy - 10, cx + 10, cy + 10, red_in(*day_));
  const int through = Count(cx - 10, cy - 10, cx + 10, cy + 10, red_in(faded));
  // Guards the comparison after it, which would also hold if the box were missing from both
  // pictures. With 400 solid pixels the expected share is 400 * 5 / 16 = 125, give or take 40.
  ASSERT_GT(solid, 380);
  // A 4x4 dither at alpha 0.3 keeps 5 pixels of 16: the box's pixels in that share, the ground between.
  EXPECT_NEAR(through, solid * 5 / 16, solid / 10);
  EXPECT_EQ(Count(cx - 10, cy - 10, cx + 10, cy + 10, red_in(gone)), 0);
}

TEST_F(RenderSceneTest, EveryModelOfTheRowIsDrawnInItsPlace) {
  ASSERT_EQ(scene_->row.size(), 12u);
  for (const Placed& placed : scene_->row) {
    const Model& model = *scene_->models.Find(placed.model);
    // Starting with low above high lets the first projected corner set both.
    glm::vec2 low(1e9f), high(-1e9f);
    // The three bits of the corner number pick the high or low side of x, y and z, so corner 5
    // (binary 101) is high x, low y, high z. All eight are needed because after rotation and
    // perspective any of them may be the outermost on screen.
    for (int corner = 0; corner < 8; ++corner) {
      glm::vec3 local((corner & 1) ? model.box_high.x : model.box_low.x,
                      (corner & 2) ? model.box_high.y : model.box_low.y,
                      (corner & 4) ? model.box_high.z : model.box_low.z);
      glm::vec2 p = ToScreen(scene_->camera, glm::vec3(placed.world * glm::vec4(local, 1.0f)), kShotSize);
      low = glm::min(low, p);
      high = glm::max(high, p);
    }
    // Low edges are cut down and high edges rounded up, so partly covered pixels stay in the
    // rectangle: 100.7 to 140.2 becomes 100 to 141.
    int x0 = static_cast<int>(low.x), y0 = static_cast<int>(low.y);
    int x1 = static_cast<int>(std::ceil(high.x)), y1 = static_cast<int>(std::ceil(high.y));
    // Also keeps the pixel reads below inside the image.
    ASSERT_TRUE(x0 >= 0 && y0 >= 0 && x1 <= kShotSize.x && y1 <= kShotSize.y)
        << placed.model << " is off screen";
    // A body fills only part of its projected box, so a sixth of it has to change. A 60 x 30 box
    // needs more than 300 changed pixels; a 5 x 6 one would need only 5, so the floor of 6 applies
    // instead.
    int area = (x1 - x0) * (y1 - y0);
    int changed = Count(x0, y0, x1, y1,
                        [&](int x, int y) { return Differs(Rgb(*day_, x, y), Rgb(*empty_, x, y), 30); });
    EXPECT_GT(changed, std::max(6, area / 6))
        << placed.model << " in " << x0 << "," << y0 << " - " << x1 << "," << y1;
  }
}

TEST_F(RenderSceneTest, ChineseLinesHaveInkInsideTheirRectanglesOnly) {
  // Three pixels inside the panel's corner there is no text, so this is the plain background
  // colour that ink is measured against. Comparing with the background lets one test serve both
  // the yellow and the white line.
  glm::vec3 panel = Rgb(*day_, static_cast<int>(scene_->text_panel.position.x) + 3,
                        static_cast<int>(scene_->text_panel.position.y) + 3);
  auto ink = [&](int x, int y) { return Differs(Rgb(*day_, x, y), panel, 60); };
  for (const ScreenRect* line : {&scene_->text_line1, &scene_->text_line2}) {
    int x0 = static_cast<int>(line->position.x), y0 = static_cast<int>(line->position.y);
    int x1 = x0 + static_cast<int>(line->size.x), y1 = y0 + static_cast<int>(line->size.y);
    EXPECT_GT(Count(x0, y0, x1, y1, ink), 150) << "line at y " << y0;
  }
  // The long line spreads over about thirteen ideographs and a digit at 32 pixels.
  const ScreenRect& long_line = scene_->text_line2;
  int y0 = static_cast<int>(long_line.position.y), y1 = y0 + static_cast<int>(long_line.size.y);
  int rightmost = 0;
  int panel_right = static_cast<int>(scene_->text_panel.position.x + scene_->text_panel.size.x);
  // Columns left of the panel show the scene and may count as ink, which is harmless because only
  // the last hit is kept. Going past the panel's right edge would not be, so the loop stops there.
  for (int x = 0; x < panel_right; ++x) {
    if (Count(x, y0, x + 1, y1, ink) > 0) rightmost = x;
  }
  EXPECT_GT(rightmost - static_cast<int>(long_line.position.x), 380);
  EXPECT_LT(rightmost, static_cast<int>(long_line.position.x + long_line.size.x));
  // Panel rows between and around the lines stay clean.
  const ScreenRect& p = scene_->text_panel;
  // The two strips checked are rows 40 to 49 above the first line and rows 148 to 159 below the
  // second.
  int px0 = static_cast<int>(p.position.x), px1 = px0 + static_cast<int>(p.size.x);
  EXPECT_EQ(
      Count(px0, static_cast<int>(p.position.y), px1, static_cast<int>(scene_->text_line1.position.y), ink),
      0);
  EXPECT_EQ(Count(px0, y1, px1, static_cast<int>(p.position.y + p.size.y), ink), 0);
}

TEST_F(RenderSceneTest, TheHalfFilledBarIsFilledToItsMiddle) {
  const ScreenRect& bar = scene_->bar;
  int y = static_cast<int>(bar.position.y + bar.size.y * 0.5f);
  int x0 = static_cast<int>(bar.position.x), width = static_cast<int>(bar.size.x);
  auto red = [&](int x, int yy) { return Rgb(*day_, x, yy).r > 150; };
  // A bar 400 pixels wide and filled to 0.5 should give 200 red pixels. Counting over the full
  // width first, then over just that many from the left, shows that the red is a single run.
  int filled = Count(x0, y, x0 + width, y + 1, red);
  EXPECT_NEAR(filled, width * scene_->bar_fill, 2.0);
  EXPECT_EQ(Count(x0, y, x0 + filled, y + 1, red), filled);  // one run from the left end
  EXPECT_LT(Rgb(*day_, x0 + width - 3, y).r, 60);            // the right end shows the dark back
}

TEST_F(RenderSceneTest, WorldBarAndFloatingTextShowOverTheZebra) {
  glm::vec2 left = ToScreen(scene_->camera, scene_->world_bar_left, kShotSize);
  glm::vec2 right =
      ToScreen(scene_->camera, scene_->world_bar_left + glm::vec3(scene_->world_bar_size.x, 0, 0), kShotSize);
  // One row serves both ends: they share height and depth, and the camera is only pitched, so they
  // project to the same y.
  int y = static_cast<int>(left.y);
  auto green = [&](int x, int yy) {
    glm::vec3 c = Rgb(*day_, x, yy);
    return c.g > 150 && c.r < 80;
  };
  auto dark = [&](int x, int yy) { return glm::length(Rgb(*day_, x, yy)) < 60; };
  // A quarter in from each end is the middle of the filled and of the empty half, far from the
  // boundary between them.
  float quarter = (right.x - left.x) * 0.25f;
  EXPECT_TRUE(green(static_cast<int>(left.x + quarter), y));  // filled half
  EXPECT_TRUE(dark(static_cast<int>(right.x - quarter), y));  // empty half shows the back
  glm::vec2 text = ToScreen(scene_->camera, scene_->floating_text_at, kShotSize);
  int tx = static_cast<int>(text.x), ty = static_cast<int>(text.y);
  // Searches a 60 x 40 pixel window around the projected anchor, since the glyph strokes need not
  // cover the anchor itself.
  int red = Count(tx - 30, ty - 20, tx + 30, ty + 20, [&](int x, int yy) {
    glm::vec3 c = Rgb(*day_, x, yy);
    return c.r > 180 && c.g < 90;
  });
  EXPECT_GT(red, 40);
}

TEST_F(RenderSceneTest, DayAndNightLookClearlyDifferent) {
  float day = MeanBrightness(*day_), night = MeanBrightness(*night_);
  EXPECT_GT(day - night, 60.0f) << "day " << day << " night " << night;
  glm::vec3 night_sky = Rgb(*night_, 900, 4);
  EXPECT_LT(night_sky.r + night_sky.g + night_sky.b, 120);
}

// The shaders stay inside what OpenGL ES 3.0 accepts, so a mobile port can use them as they are.
TEST(GlesShaders, CompileAndDrawInAnEs3Context) {
  WindowSettings settings;
  settings.width = 320;
  settings.height = 180;
  settings.gles = true;
  settings.hidden = true;
  Window window(settings);
  ASSERT_TRUE(window.IsGles());
  // The shader dialect has to match the kind of context the window was opened with.
  Renderer renderer(std::make_unique<GlBackend>(ShaderDialect::Es300));
  renderer.BeginFrame(Camera{}, RenderSettings{}, {320, 180});
  // The default camera looks along +z, so a box five units ahead covers the middle of the picture,
  // where the pixel is read.
  renderer.SubmitMesh(static_cast<MeshId>(Primitive::Box), glm::translate(glm::mat4(1.0f), {0, 0, 5}),
                      {1, 0, 0, 1});
  EXPECT_EQ(renderer.EndFrame().draw_calls, 2);  // sky and the box
  std::optional<Image> image = renderer.Capture();
  ASSERT_TRUE(image.has_value());
  glm::vec3 centre = Rgb(*image, 160, 90);  // the face towards the camera, lit by ambient light only
  EXPECT_GT(centre.r, 60);
  EXPECT_LT(centre.g, 30);
}

// Multisampling where the display offers it (Mesa's does), and a plain window where it cannot give what is
// asked: a window opens either way.
TEST(WindowSamples, MultisampledWhereOfferedAndPlainOtherwise) {
  // 4 is an ordinary request, 0 asks for none, and 4096 is more than a display can be expected to
  // give, which exercises the fallback.
  for (int asked : {4, 0, 4096}) {
    SCOPED_TRACE(asked);
    WindowSettings settings;
    settings.width = 160;
    settings.height = 90;
    settings.hidden = true;
    settings.samples = asked;
    Window window(settings);
    if (asked == 4) {
      EXPECT_GE(window.Samples(), 4);
    }
    if (asked == 0) {
      EXPECT_EQ(window.Samples(), 0);
    }
    if (asked == 4096) {
      EXPECT_LT(window.Samples(), 4096);
    }
    Renderer renderer(std::make_unique<GlBackend>(ShaderDialect::Desktop330));
    renderer.BeginFrame(Camera{}, RenderSettings{}, {160, 90});
    // An otherwise empty frame is enough to show that the window, whatever sample count it got,
    // can be drawn to and read back.
    renderer.EndFrame();
    EXPECT_TRUE(renderer.Capture().has_value());
  }
}

}  // namespace
}  // namespace wh::test
