/*
 * Steers the player in a running level and checks the motion, sounds, animation and body size that
 * follow, along with ground contact, start points and the height slider. Tests of walking and
 * turning set the stick, let game time pass at 50 frames a second and compare the pose before and
 * after. Jump and GroundMotion are called directly and read at once, so later frames cannot blur
 * the result. Loops over turns and sizes run in one level and first reset the rotation or scale
 * they measure.
 */
#include <glm/gtc/quaternion.hpp>

#include "engine/core/type_registry.h"
#include "game/player/height_slider.h"
#include "tests/game/player/player_fixture.h"

namespace wh {
namespace {

class PlayerMovementTest : public test::PlayerTest {
 protected:
  // In degrees from 0 to 360, so a small turn to the left reads as a value just under 360.
  float Yaw() { return player->trans().EulerAngles().y; }
  Animator& anim() { return *player->anim; }
  AudioSource& steps() { return *player->step_snd; }
  AudioSource& motion() { return *player->playerMotionAudioSource; }
};

// Forward values scale with the stick: half a stick gives 3 of 6 metres, 0.6 of 1.2 and 0.75 of
// 1.5. Going backward and standing share the values 0.3 and 0.1.
struct StickCase {
  glm::vec2 stick;
  float metres_per_second;  // along the facing
  float speed_parameter;
  float step_pitch;
  bool steps_muted;
  bool motion_source_on;
  // True for any push of the stick, also a sideways one that moves nothing. The step sound and the
  // log line follow the forward axis instead.
  bool moving;
  const char* line;
};

// base_speed 6, back_speed 3 (the prefab's values).
const StickCase kStickCases[] = {
    {{0, 1}, 6, 1.2f, 1.5f, false, true, true, "yidong"},
    {{0, 0.5f}, 3, 0.6f, 0.75f, false, true, true, "yidong"},
    {{0, -1}, -3, 0.3f, 0.1f, false, true, true, "yidong"},
    {{0.4f, 0}, 0, 0.3f, 0.1f, true, false, true, "stop"},
    {{0, 0}, 0, 0.3f, 0.1f, true, false, false, "stop"},
};

TEST_F(PlayerMovementTest, StickMovesAlongTheFacingAndDrivesSoundsAndAnimator) {
  StartLevel();
  Frames(10);  // settle on the ground
  for (const StickCase& c : kStickCases) {
    SCOPED_TRACE(testing::Message() << "stick " << c.stick.x << ", " << c.stick.y);
    engine().GetInput().SetStick(c.stick);
    const glm::vec3 start = player->position();
    // Several rows share a log line, so only the lines added during this row are counted.
    const size_t lines_before = Logged(c.line);
    Run(1.0);
    const glm::vec3 moved = player->position() - start;
    // Measured along world z, which is the facing as long as the player has not turned; a sideways
    // stick of 0.4 stays inside the dead zone for turning.
    EXPECT_NEAR(moved.z, c.metres_per_second, 0.05f);
    EXPECT_NEAR(moved.x, 0, 0.01f);
    EXPECT_EQ(Logged(c.line) - lines_before, 50u);  // one line a frame
    EXPECT_FLOAT_EQ(anim().GetFloat("Speed"), c.speed_parameter);
    EXPECT_EQ(anim().GetBool("Moving"), c.moving);
    EXPECT_FLOAT_EQ(steps().pitch, c.step_pitch);
    EXPECT_EQ(steps().mute, c.steps_muted);
    EXPECT_EQ(motion().Enabled(), c.motion_source_on);
  }
}

// Turned by 90 degrees the player faces world x, so half a second at 6 metres a second gives 3 on
// x and nothing on z.
TEST_F(PlayerMovementTest, ForwardFollowsTheAnimalsTurn) {
  StartLevel();
  Frames(10);
  player->trans().SetEulerAngles({0, 90, 0});
  const glm::vec3 start = player->position();
  engine().GetInput().SetStick({0, 1});
  Run(0.5);
  EXPECT_NEAR(player->position().x - start.x, 3, 0.05f);
  EXPECT_NEAR(player->position().z - start.z, 0, 0.01f);
}

struct TurnCase {
  float x;
  float degrees_per_second;  // rotation_speed 100
};

// Beyond the dead zone 0.3 is taken off the stick before it is multiplied by 100: 1 gives 70 and
// -0.6 gives -30. A stick of 0.5 still turns nothing.
TEST_F(PlayerMovementTest, TurningHasADeadZoneAndLosesAThirdOfTheStickBeyondIt) {
  StartLevel();
  for (const TurnCase& c : {TurnCase{1, 70}, TurnCase{-0.6f, -30}, TurnCase{0.5f, 0}, TurnCase{-0.4f, 0}}) {
    SCOPED_TRACE(c.x);
    player->trans().SetEulerAngles({0, 0, 0});
    engine().GetInput().SetStick({c.x, 0});
    Run(0.5);
    float yaw = Yaw();
    // Folds the angle back around zero: 345 becomes -15, which is -30 degrees a second for half a
    // second.
    if (yaw > 180) yaw -= 360;
    EXPECT_NEAR(yaw, c.degrees_per_second * 0.5f, 0.01f);
  }
}

// Frames still run while the time scale is 0, so any step that did not depend on game time would
// show as movement or turning.
TEST_F(PlayerMovementTest, NothingMovesWhileGameTimeStands) {
  StartLevel();
  Frames(10);
  const glm::vec3 start = player->position();
  engine().GetInput().SetStick({1, 1});
  engine().GetTime().time_scale = 0;
  Frames(30);
  EXPECT_NEAR(glm::distance(player->position(), start), 0, 1e-4f);
  EXPECT_NEAR(Yaw(), 0, 1e-4f);
}

// The stick stays fully forward, so a drop from 1.2 to 1 can only come from the attack state.
TEST_F(PlayerMovementTest, TheAttackAnimationPlaysAtItsOwnSpeed) {
  StartLevel();
  engine().GetInput().SetStick({0, 1});
  Frames(3);
  EXPECT_FLOAT_EQ(anim().GetFloat("Speed"), 1.2f);
  anim().Play("Attack1");
  Frames(2);  // the animator enters the state in its step; the next frame reads it
  ASSERT_EQ(anim().CurrentStateName(), "Attack1");
  EXPECT_FLOAT_EQ(anim().GetFloat("Speed"), 1.0f);
}

TEST_F(PlayerMovementTest, JumpHeadsForTheJumpTarget) {
  StartLevel();
  Frames(10);
  // Not normalised: a target farther away gives a faster jump. It is read before Jump, and the
  // velocity is compared before a frame runs, since gravity would change it.
  const glm::vec3 towards = player->jump_target->GetTransform().Position() - player->position();
  player->Jump();
  EXPECT_TRUE(anim().GetBool("Jump"));
  EXPECT_TRUE(Sounder::Instance->IsPlaying("jump"));
  EXPECT_EQ(player->rb()->velocity, towards * player->jump_speed);
  const float before = player->position().y;
  Frames(10);
  EXPECT_GT(player->position().y, before + 0.5f);
}

struct GainCase {
  int mission_level;
  int player_level;
  float scale;  // 0: left as it was (1 in the prefab)
};

// The size goes up in steps: 0.5 up to level 6, 0.75 from 7 to 13, then 1 at 14 and 1.25 at 21.
// Levels 0 and 22 leave the scale alone, yet the level text is written in each row.
TEST_F(PlayerMovementTest, BodySizeGrowsWithTheLevelInFreePlayOnly) {
  const GainCase cases[] = {{0, 1, 0.5f},   {0, 6, 0.5f}, {0, 7, 0.75f}, {0, 13, 0.75f}, {0, 14, 1.0f},
                            {0, 21, 1.25f}, {0, 22, 0},   {0, 0, 0},     {3, 14, 0}};
  StartLevel();
  for (const GainCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "mission " << c.mission_level << ", level " << c.player_level);
    player->trans().SetLocalScale(glm::vec3(1));
    StaticData::MissionLevel = c.mission_level;
    StaticData::PlayerLevel = c.player_level;
    player->Gain();
    EXPECT_EQ(player->trans().LocalScale(), glm::vec3(c.scale == 0 ? 1 : c.scale));
    EXPECT_EQ(player->UiLevelText->text, std::to_string(c.player_level));
  }
}

// The callback's level is already on the label when StartLevel returns. Adding 200 to 400
// experience then reaches level 6, and the label follows within AddExp.
TEST_F(PlayerMovementTest, InitAppliesTheLevelAndLevelUpsOfTheFirstLevelsApplyItToo) {
  StartLevel([] {
    StaticData::MissionLevel = 0;
    StaticData::PlayerLevel = 5;
    StaticData::ExpCurrent = 400;
  });
  EXPECT_EQ(player->UiLevelText->text, "5");
  StaticData::AddExp(200);
  EXPECT_EQ(StaticData::PlayerLevel, 6);
  EXPECT_EQ(player->UiLevelText->text, "6");
}

// The crate is on a layer that does not count as ground, so overlapping it must not make the
// player grounded. The body is kinematic so that it stays at height 9 instead of falling.
TEST_F(PlayerMovementTest, GroundSensorFollowsGroundLayerContacts) {
  StartLevel(
      R"({"name": "Crate", "layer": 3, "position": [0, 9, 0], "components": [{"type": "BoxCollider"}]},)");
  Frames(10);
  EXPECT_TRUE(player->IsGrounded());
  player->rb()->is_kinematic = true;
  player->trans().SetPosition({0, 9, 0});  // inside the crate, off the ground
  Frames(3);
  EXPECT_FALSE(player->IsGrounded());
  player->trans().SetPosition({0, 0, 0});
  Frames(3);
  EXPECT_TRUE(player->IsGrounded());
}

// The first start point belongs to another level and must be passed over. Height is not compared,
// as the point lies 1 above the ground and the player may already be falling.
TEST_F(PlayerMovementTest, StartPointOfTheLevelBeingPlayedPlacesThePlayer) {
  StaticData::MissionLevel = 3;
  StartLevel(R"(
  {"name": "Start2", "position": [20, 0, 0], "components": [{"type": "PlayerStartPosition", "startPosition": "Start2", "levelNumber": 2}]},
  {"name": "Start3", "position": [-30, 1, 40], "rotation": [0, 45, 0],
   "components": [{"type": "PlayerStartPosition", "startPosition": "Start3", "levelNumber": 3}]},)");
  Frames(1);
  EXPECT_NEAR(player->position().x, -30, 1e-3f);
  EXPECT_NEAR(player->position().z, 40, 1e-3f);
  EXPECT_NEAR(Yaw(), 45, 1e-3f);
}

TEST_F(PlayerMovementTest, HeightSliderReadsAroundItsCentreAndSpringsBack) {
  StartLevel();
  HeightSlider& height = *player->playerHeight;
  Slider& slider = *height.slider;
  slider.SetValue(0.75f);
  EXPECT_FLOAT_EQ(height.Value(), 0.5f);
  height.SetValue(3);
  EXPECT_FLOAT_EQ(slider.Value(), 1);
  height.SetValue(-0.5f);
  EXPECT_FLOAT_EQ(slider.Value(), 0.25f);
  slider.onPointerDown.Invoke();
  EXPECT_TRUE(height.Interracting());
  slider.onPointerUp.Invoke();
  EXPECT_FALSE(height.Interracting());
  EXPECT_FLOAT_EQ(slider.Value(), 0.5f);
  EXPECT_FLOAT_EQ(height.Value(), 0);
}

TEST_F(PlayerMovementTest, GroundMotionClimbsWithTheHeightSlider) {
  StartLevel();
  player->rb()->is_kinematic = true;
  player->playerHeight->slider->SetValue(0.75f);
  const glm::vec3 start = player->position();
  // A single call with no frame around it, so the whole displacement is its own. The animator gets
  // the motion speed as a share of base_speed, here 2 / 6.
  player->GroundMotion(2);
  // Up by 0.5 x base_speed 6 x physics step 0.02 x 20, forward by the motion speed itself.
  EXPECT_NEAR(player->position().y - start.y, 1.2f, 1e-4f);
  EXPECT_NEAR(player->position().z - start.z, 2, 1e-4f);
  EXPECT_FLOAT_EQ(anim().GetFloat("Speed"), 2.0f / 6);
  EXPECT_FLOAT_EQ(motion().pitch, 0.65f);
  EXPECT_FALSE(motion().mute);
  EXPECT_TRUE(player->playerAirMotionAudioSource->mute);
  player->GroundMotion(0);
  EXPECT_TRUE(motion().mute);
}

// Stats are written out under their names rather than enum numbers, and the value just set must
// appear, not a default.
TEST_F(PlayerMovementTest, ToolsReadTheLiveStatsByStatName) {
  StartLevel();
  stats().SetCurrentValue(StatType::hunger, 42);
  Json fields = Registry::Of<PlayerController>().FieldsToJson(*player, true);
  EXPECT_EQ(fields["stats"]["current_values"]["hunger"], 42);
  EXPECT_EQ(fields["stats"]["max_values"]["health"], 100);
  EXPECT_EQ(fields["stats"]["max_values"]["regenHp"], 5);
}

// The second start replaces the player, so an instance remembered from the first scene would no
// longer match.
TEST_F(PlayerMovementTest, InstanceIsFoundAgainAfterTheSceneIsReloaded) {
  StartLevel();
  EXPECT_EQ(PlayerController::Instance(), player);
  StartLevel();
  EXPECT_EQ(PlayerController::Instance(), player);
}

}  // namespace
}  // namespace wh
