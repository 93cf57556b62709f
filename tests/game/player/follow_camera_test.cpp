// The follow camera over a flat ground: it catches up with a turn a moment late, stays level while the
// animal is in the air, fades a drawn rock that stands between it and the animal, and comes in front of a
// solid that has nothing drawn to fade.
#include "game/player/follow_camera.h"

#include <cmath>

#include "engine/core/layers.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/register_physics.h"
#include "engine/physics/terrain_collider.h"
#include "engine/render/model_renderer.h"
#include "engine/render/render_types.h"
#include "tests/game/game_test.h"

namespace wh::testing {
namespace {

// Places the animal at the origin with the camera's two marks as its children, so that moving or
// turning the animal carries them along. The viewpoint is where the camera wants to be and the
// head is what it looks at.
class FollowCameraTest : public GameTest {
 protected:
  FollowCameraTest() {
    RegisterPhysicsTypes();
    RegisterRenderTypes();
    engine.AddSystem(physics);
    Object& ground = engine.CreateObject("Ground");
    ground.SetLayer(Layers::kGround);
    HeightField& field = ground.AddComponent<TerrainCollider>().height_field;
    // Four zero heights span 200 x 200 from -100 to 100, a flat ground with the animal in its
    // middle.
    field = {2, 2, {200, 200}, {-100, 0, -100}, {0, 0, 0, 0}, ""};
    engine.CreateObject("Viewpoint", &animal).GetTransform().SetLocalPosition({0, 4, -7});
    engine.CreateObject("Head", &animal).GetTransform().SetLocalPosition({0, 1.5f, 1});
    camera.player = &animal;
    camera.viewpoint = engine.FindPath("Animal/Viewpoint");
    camera.look_at = engine.FindPath("Animal/Head");
    Frames(1, kStep);
  }
  float CameraYaw() const {
    // Zero is looking along +z and 90 along +x, the same sense as the animal's yaw.
    const glm::vec3 f = camera.GetTransform().Forward();
    return glm::degrees(std::atan2(f.x, f.z));
  }

  static constexpr float kStep = 1.0f / 60.0f;
  PhysicsWorld physics;
  Object& animal = engine.CreateObject("Animal");
  FollowCamera& camera = engine.CreateObject("Camera").AddComponent<FollowCamera>();
};

TEST_F(FollowCameraTest, SitsBehindTheAnimalAndCatchesUpWithATurnAMomentLate) {
  EXPECT_NEAR(glm::distance(camera.GetTransform().Position(), glm::vec3(0, 4, -7)), 0, 1e-3f);
  animal.GetTransform().SetEulerAngles({0, 90, 0});
  Frames(1, kStep);
  EXPECT_GT(CameraYaw(), 1.0f);
  EXPECT_LT(CameraYaw(), 30.0f) << "the whole world does not swing with the turn";
  // One second at 60 steps. Facing +x the viewpoint, 7 behind, lies at x = -7.
  Frames(60, kStep);
  EXPECT_NEAR(CameraYaw(), 90.0f, 1.0f);
  EXPECT_NEAR(camera.GetTransform().Position().x, -7.0f, 0.2f) << "behind the animal again";
}

TEST_F(FollowCameraTest, StaysLevelWhileTheAnimalIsInTheAir) {
  const glm::vec3 before = camera.GetTransform().Position();
  const glm::vec3 forward = camera.GetTransform().Forward();
  for (int i = 0; i < 30; ++i) {
    // Half a sine wave in half a second, from the ground to a height of 2 at i = 15; the viewpoint
    // rises with the animal, the camera must not.
    animal.GetTransform().SetPosition({0, 2.0f * std::sin(i / 30.0f * 3.14159f), 0});
    Frames(1, kStep);
    EXPECT_NEAR(camera.GetTransform().Position().y, before.y, 1e-3f);
    EXPECT_NEAR(glm::dot(camera.GetTransform().Forward(), forward), 1.0f, 1e-5f);
  }
}

TEST_F(FollowCameraTest, FadesADrawnRockInTheViewAndBringsItBackOnceClear) {
  Object& rock = engine.CreateObject("Rock");
  rock.GetTransform().SetPosition({0, 2, -4});
  // The box covers z from -4.5 to -3.5 and y from 0 to 4. The line from the camera at (0, 4, -7)
  // to the head at (0, 1.5, 1) passes z = -4 at a height of about 3.06, so it is blocked.
  rock.AddComponent<BoxCollider>().size = {3, 4, 1};
  // The renderer is what makes this rock one to fade; the same box without it makes the camera
  // move instead.
  ModelRenderer& looks = rock.AddComponent<ModelRenderer>();
  Object& aside = engine.CreateObject("Aside");  // a drawn rock out of the view stays solid
  aside.GetTransform().SetPosition({12, 2, -4});
  aside.AddComponent<BoxCollider>().size = {3, 4, 1};
  ModelRenderer& aside_looks = aside.AddComponent<ModelRenderer>();

  Frames(1, kStep);
  EXPECT_NEAR(camera.GetTransform().Position().z, -7.0f, 0.01f) << "the camera keeps its place";
  EXPECT_LT(looks.fade, 1.0f);
  EXPECT_GT(looks.fade, camera.occluder_alpha) << "fading, not gone at once";
  Frames(30, kStep);
  EXPECT_FLOAT_EQ(looks.fade, camera.occluder_alpha);
  EXPECT_FLOAT_EQ(aside_looks.fade, 1.0f);

  rock.GetTransform().SetPosition({-12, 2, -4});
  Frames(30, kStep);
  EXPECT_FLOAT_EQ(looks.fade, 1.0f) << "solid again once out of the view";
}

TEST_F(FollowCameraTest, ComesInFrontOfAnUndrawnSolidBetweenItAndTheAnimal) {
  Object& rock = engine.CreateObject("Rock");
  rock.GetTransform().SetPosition({0, 2, -4});
  rock.AddComponent<BoxCollider>().size = {3, 4, 1};  // its near face at z = -3.5
  Frames(1, kStep);
  const glm::vec3 head(0, 1.5f, 1);
  const glm::vec3 at = camera.GetTransform().Position();
  EXPECT_GT(at.z, -3.5f) << "in front of the rock";
  // The ray goes just as far as the head, so a hit would be something between the camera and the
  // animal.
  EXPECT_FALSE(physics.Raycast(at, head - at, glm::distance(head, at))) << "nothing hides the animal";

  // Gone at once, so the next frames already see a free view. Two of them move the camera back
  // only part of the way; 2 seconds take it to -7.
  engine.DestroyImmediate(rock);
  Frames(2, kStep);
  EXPECT_LT(camera.GetTransform().Position().z, at.z) << "easing back out";
  EXPECT_GT(camera.GetTransform().Position().z, -6.9f) << "not all at once";
  Frames(120, kStep);
  EXPECT_NEAR(camera.GetTransform().Position().z, -7.0f, 0.01f);
}

}  // namespace
}  // namespace wh::testing
