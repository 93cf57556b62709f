// The level's ambient effects in the real game scene: day or night by level, flickering lights, the
// spinning marker, the clouds high above the ground and the camera's viewpoint in the base.
#include <cmath>

#include "../scene_test.h"
#include "engine/physics/collider.h"
#include "engine/render/render_system.h"
#include "game/player/player_controller.h"
#include "game/world/lights_blink.h"
#include "game/world/player_clouds.h"
#include "game/world/position_camera_in_base.h"
#include "game/world/rotate.h"
#include "game/world/set_day_time.h"

namespace wh::testing {
namespace {

// Adds a render system so that the scene's effects have settings to write to. The destructor body
// runs before the members are destroyed, so the engine drops the system while it still exists.
class WorldEffectsTest : public SceneTest {
 protected:
  WorldEffectsTest() { engine.AddSystem(render); }
  ~WorldEffectsTest() override { engine.RemoveSystem(render); }

  // The level is set before loading because the time of day is chosen from it as the scene starts.
  void LoadLevel(int level) {
    StaticData::MissionLevel = level;
    engine.LoadSceneNow("game");
    engine.RunFrame(kFrame);  // start calls
  }
  RenderSettings& Settings() { return render.Settings(); }

  RenderSystem render{engine, nullptr, nullptr};
};

TEST_F(WorldEffectsTest, TheListedLevelsArePlayedAtNightAndTheOthersByDay) {
  LoadLevel(4);
  EXPECT_EQ(Settings().sky.stars, Sky::Night().stars);
  EXPECT_FALSE(Settings().fog);
  EXPECT_FLOAT_EQ(Settings().ambient_intensity, 0.5f);
  EXPECT_FLOAT_EQ(Find("Sun").GetComponent<LightComponent>()->intensity, 0.25f);

  LoadLevel(5);
  EXPECT_EQ(Settings().sky.stars, Sky::Day().stars);
  EXPECT_TRUE(Settings().fog);
  EXPECT_FLOAT_EQ(Settings().ambient_intensity, 0.85f);
  EXPECT_FLOAT_EQ(Find("Sun").GetComponent<LightComponent>()->intensity, 1.03f);

  // The loaded component is asked directly, without a reload. Level 4 was night above, so only the
  // emptied list can turn the answer to day.
  Find("DayTime").GetComponent<SetDayTime>()->levels.clear();
  StaticData::MissionLevel = 4;
  EXPECT_FALSE(Find("DayTime").GetComponent<SetDayTime>()->IsNight()) << "no night levels: day everywhere";
}

TEST_F(WorldEffectsTest, LightsFlickerWithinTheirRangeUntilTheComponentIsDisabled) {
  LoadLevel(1);
  LightsBlink& blink = *Find("Campfire").GetComponent<LightsBlink>();
  // With equal bounds each wait is 0.5 s. The 40 frames of 0.1 s below last 4 s and hold about
  // eight changes; accepting 7 to 9 allows for where the frames fall.
  blink.minBlinkDelay = blink.maxBlinkDelay = 0.5f;  // a fixed rate
  LightComponent& flame = *Find("Campfire/Flame 1").GetComponent<LightComponent>();
  for (int i = 0; i < 3; ++i) engine.RunFrame(0.1f);  // the first wait was drawn from the scene's range
  int changes = 0;
  float last = flame.intensity;
  for (int i = 0; i < 40; ++i) {
    engine.RunFrame(0.1f);
    if (flame.intensity != last) ++changes;
    last = flame.intensity;
    EXPECT_GE(flame.intensity, blink.minIntensity);
    EXPECT_LE(flame.intensity, blink.maxIntensity);
  }
  EXPECT_GE(changes, 7);
  EXPECT_LE(changes, 9);

  // The ten frames that follow last 1 s, twice the wait, so the routine is sure to wake while
  // disabled. Enabling it again sooner could let it carry on.
  blink.SetEnabled(false);
  for (int i = 0; i < 10; ++i) engine.RunFrame(0.1f);  // the routine wakes, finds it disabled and ends
  blink.SetEnabled(true);
  last = flame.intensity;
  // Two seconds would bring about four changes if the flicker were still running.
  for (int i = 0; i < 20; ++i) engine.RunFrame(0.1f);
  EXPECT_EQ(flame.intensity, last) << "once ended, the flicker does not come back";
}

TEST_F(WorldEffectsTest, TheMarkerTurnsAHundredDegreesASecondAndStandsStillWhilePaused) {
  LoadLevel(1);
  Transform& marker = Find("BaseMarker").GetTransform();
  // Measured instead of assumed, since the marker may already have turned during the frame in
  // LoadLevel.
  const float start = Find("BaseMarker").GetComponent<Rotate>()->angle.y;
  for (int i = 0; i < 5; ++i) engine.RunFrame(0.1f);
  // Five frames of 0.1 s at 100 degrees a second make 50. The remainder keeps this true across a
  // wrap: from 340 to 30 the difference is -310, which becomes 50.
  EXPECT_NEAR(std::remainder(Find("BaseMarker").GetComponent<Rotate>()->angle.y - start, 360.0f), 50.0f,
              0.5f);
  const glm::quat before = marker.Rotation();
  engine.GetTime().time_scale = 0;
  for (int i = 0; i < 5; ++i) engine.RunFrame(0.1f);
  // For unit quaternions a dot product of 1 means the same rotation, so the marker has not moved
  // although frames kept running.
  EXPECT_NEAR(glm::dot(before, marker.Rotation()), 1.0f, 1e-5f);
}

TEST_F(WorldEffectsTest, CloudsComeOnlyAboveHeightSeventyAndKeepTheirOrientation) {
  LoadLevel(1);
  PlayerController& player = *PlayerController::Instance();
  PlayerClouds& clouds = *Find("Player/Clouds").GetComponent<PlayerClouds>();
  ASSERT_TRUE(clouds.clouds);
  EXPECT_FALSE(clouds.clouds->IsPlaying());
  auto at_height = [&](float y) {
    glm::vec3 p = player.position();
    player.GetTransform().SetPosition({p.x, y, p.z});
    clouds.OnFrame();  // the check of one frame, without physics moving the player meanwhile
  };
  at_height(80);
  EXPECT_TRUE(clouds.clouds->IsPlaying());
  at_height(70);
  EXPECT_TRUE(clouds.clouds->IsPlaying()) << "exactly 70 changes nothing";
  at_height(60);
  EXPECT_FALSE(clouds.clouds->IsPlaying());
  // This time 70 is reached from below with the clouds off, and they stay off. At exactly 70 the
  // previous state holds, whichever it was.
  at_height(70);
  EXPECT_FALSE(clouds.clouds->IsPlaying());

  // The clouds are a child of the player and turn with it. OnFrame has to set them back to the
  // rotation kept in initialQuaternion.
  player.GetTransform().Rotate({0, 1, 0}, 90);
  clouds.OnFrame();
  EXPECT_NEAR(glm::dot(clouds.GetTransform().Rotation(), clouds.initialQuaternion), 1.0f, 1e-5f);
}

TEST_F(WorldEffectsTest, InsideTheBaseTheCameraLooksFromTheBaseViewpoint) {
  LoadLevel(1);
  PlayerController& player = *PlayerController::Instance();
  PositionCameraInBase& base = *Find("BaseArea").GetComponent<PositionCameraInBase>();
  Collider* body = player.GetObject().GetComponentInChildren<Collider>();
  // Checked up front because the handlers and lambdas below dereference these pointers.
  ASSERT_TRUE(body && player.camera && player.cameraTarget && player.cameraTargetInBase);
  ASSERT_EQ(player.GetObject().Tag(), "Player");
  const Transform& camera = player.camera->GetTransform();
  // The follow camera moves over to the viewpoint it is given, easing, and stays there.
  auto distance_to = [&](const Ref<Object>& place) {
    return glm::distance(camera.Position(), place->GetTransform().Position());
  };
  auto settle = [&] {
    // 120 frames give the easing time to bring the camera within the 0.5 units accepted below.
    for (int i = 0; i < 120; ++i) engine.RunFrame(kFrame);
  };

  // The handlers are called by hand, so the test does not depend on physics detecting the overlap.
  base.OnTriggerEnter(*body);
  settle();
  EXPECT_LT(distance_to(player.cameraTargetInBase), 0.5f);
  base.OnTriggerExit(*body);
  settle();
  EXPECT_LT(distance_to(player.cameraTarget), 0.5f);

  Collider* other = Find("Obstacles/rock 0").GetComponent<Collider>();
  ASSERT_NE(other, nullptr);
  // The camera is at the outside viewpoint now, so a handler that accepted any collider would pull
  // it to the base viewpoint and fail the check.
  base.OnTriggerEnter(*other);
  settle();
  EXPECT_LT(distance_to(player.cameraTarget), 0.5f) << "only the player moves the camera";
}

}  // namespace
}  // namespace wh::testing
