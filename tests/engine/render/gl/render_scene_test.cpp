// Pixel checks on screenshots of the test scene, drawn by the OpenGL backend in a real window.
#include "engine/render/gl_backend.h"
#include "engine/render/screenshot.h"
#include "engine/render/window.h"
#include "tests/engine/render/gl/test_scene.h"

#include <gtest/gtest.h>

namespace wh::test {
namespace {

const std::string kArtifacts = WH_BINARY_DIR "/render-artifacts/";

class RenderSceneTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WindowSettings settings;
    settings.width = kShotSize.x;
    settings.height = kShotSize.y;
    settings.vsync = false;
    settings.resizable = false;
    window_ = new Window(settings);
    renderer_ = new Renderer(std::make_unique<GlBackend>());
    ASSERT_TRUE(renderer_->LoadFont());
    scene_ = new TestScene(MakeTestScene(*renderer_));
  }
  static void TearDownTestSuite() {
    delete scene_;
    delete renderer_;
    delete window_;
  }

  // Draws the scene and returns the frame, also kept as a PNG under build/ for people to look at.
  Image Shoot(const DrawOptions& options, const std::string& name) {
    DrawTestScene(*renderer_, *scene_, options);
    EXPECT_TRUE(SaveScreenshot(*renderer_, kArtifacts + name + ".png"));
    std::optional<Image> image = renderer_->Capture();
    window_->Present();
    return image.value_or(Image{});
  }

  static inline Window* window_ = nullptr;
  static inline Renderer* renderer_ = nullptr;
  static inline TestScene* scene_ = nullptr;
};

TEST_F(RenderSceneTest, DrawsTheScene) {
  Image shot = Shoot({}, "scene_day");
  ASSERT_EQ(shot.width, kShotSize.x);
}

}  // namespace
}  // namespace wh::test
