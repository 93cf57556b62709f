/*
 * Projects known world points through a camera and checks where they land after the perspective
 * divide, then tests spheres against a frustum built from the same projection-times-view product.
 * Each test makes its own camera and changes only the fields it is about, so the tests can run in
 * any order. The depth checks use -1 to 1 as the visible range.
 */
#include "engine/render/camera.h"

#include <gtest/gtest.h>

namespace wh {
namespace {

glm::vec3 ToNdc(const Camera& camera, glm::vec3 p) {
  // Read right to left: world to view, then view to clip. The division by w that follows needs a w
  // that is not zero, so the tests pass points in front of the camera.
  glm::vec4 clip = camera.Projection(16.0f / 9.0f) * camera.View() * glm::vec4(p, 1.0f);
  return glm::vec3(clip) / clip.w;
}

TEST(Camera, LooksAlongPlusZWithPlusXOnTheRight) {
  Camera camera;
  glm::vec3 ahead = ToNdc(camera, {0, 0, 10});
  EXPECT_NEAR(ahead.x, 0.0f, 1e-5f);
  EXPECT_GT(ahead.z, -1.0f);
  EXPECT_LT(ahead.z, 1.0f);
  EXPECT_GT(ToNdc(camera, {3, 0, 10}).x, 0.0f);
  EXPECT_GT(ToNdc(camera, {0, 3, 10}).y, 0.0f);
}

TEST(Camera, PositiveYawTurnsTheViewTowardsPlusX) {
  Camera camera;
  camera.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  EXPECT_NEAR(camera.Forward().x, 1.0f, 1e-5f);
  glm::vec3 ndc = ToNdc(camera, {10, 0, 0});
  EXPECT_NEAR(ndc.x, 0.0f, 1e-5f);
  EXPECT_LT(ndc.z, 1.0f);
}

TEST(Camera, CullDistanceZeroMeansTheFarPlane) {
  Camera camera;
  camera.far_plane = 500.0f;
  camera.layer_cull_distances[3] = 40.0f;
  camera.layer_cull_distances[4] = 900.0f;  // beyond the far plane: the far plane wins
  EXPECT_FLOAT_EQ(camera.CullDistance(0), 500.0f);
  EXPECT_FLOAT_EQ(camera.CullDistance(3), 40.0f);
  EXPECT_FLOAT_EQ(camera.CullDistance(4), 500.0f);
  EXPECT_FLOAT_EQ(camera.CullDistance(99), 500.0f);
}

TEST(Frustum, KeepsSpheresThatTouchTheViewAndDropsTheRest) {
  Camera camera;
  camera.far_plane = 100.0f;
  // At z -10 a radius of 10.5 reaches forward to z 0.5, while 0.5 stays behind the camera. At z
  // 99.5 a radius of 1 spans 98.5 to 100.5 and so crosses the far plane at 100.
  Frustum frustum(camera.Projection(1.0f) * camera.View());
  struct Case {
    glm::vec3 centre;
    float radius;
    bool visible;
  } cases[] = {
      {{0, 0, 10}, 0.5f, true},   {{0, 0, -10}, 0.5f, false},  // behind
      {{0, 0, -10}, 10.5f, true},  // big enough to reach forward past the near plane
      {{0, 0, 150}, 1.0f, false}, {{0, 0, 99.5f}, 1.0f, true},  // straddling the far plane
      {{50, 0, 10}, 1.0f, false}, {{8, 0, 10}, 3.0f, true},     // just over the left/right edge
  };
  for (const Case& c : cases) {
    EXPECT_EQ(frustum.Intersects(c.centre, c.radius), c.visible)
        << c.centre.x << "," << c.centre.y << "," << c.centre.z << " r " << c.radius;
  }
}

}  // namespace
}  // namespace wh
