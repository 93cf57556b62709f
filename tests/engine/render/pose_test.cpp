/*
 * Runs ComputePose on a small five-part animal and checks where points of its parts end up. Each
 * call gets all it needs (the kind of pose, the time in that state, a speed and a clock) and fills
 * one matrix per part, so a test can jump to a moment without playing through the earlier ones.
 * The matrices follow the order of the parts in the JSON: body 0, legs 1 and 2, head 3, ear 4.
 */
#include "engine/render/pose.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <vector>

namespace wh {
namespace {

class PoseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The expected values below rest on these numbers. A leg has its centre at y 0.35 and a height
    // of 0.7, so it spans 0 to 0.7, and both legs stand at z 0.6.
    model_ = ParseModel(nlohmann::json::parse(R"({"name": "quad", "parts": [
      {"name": "body", "role": "body", "shape": "box", "size": [0.6, 0.6, 1.6], "offset": [0, 1.0, 0]},
      {"name": "front left leg", "role": "leg", "shape": "box", "size": [0.15, 0.7, 0.15], "offset": [-0.2, 0.35, 0.6]},
      {"name": "front right leg", "role": "leg", "shape": "box", "size": [0.15, 0.7, 0.15], "offset": [0.2, 0.35, 0.6]},
      {"name": "head", "role": "head", "shape": "box", "size": [0.3, 0.3, 0.4], "offset": [0, 1.4, 1.0]},
      {"name": "ear", "role": "ear", "shape": "cone", "size": [0.1, 0.2, 0.1], "offset": [0, 1.65, 1.0], "parent": "head"}]})"),
                        "quad.json");
  }
  std::vector<glm::mat4> Pose(PoseKind kind, float state_time, float speed = 1.0f, float clock = 0.0f) {
    // ComputePose writes into storage sized by the caller, one matrix for each part.
    std::vector<glm::mat4> out(model_.parts.size());
    ComputePose(model_, {kind, state_time, speed, clock}, out);
    return out;
  }
  static glm::vec3 Point(const glm::mat4& m, glm::vec3 unit) { return glm::vec3(m * glm::vec4(unit, 1.0f)); }
  // A part's matrix includes its size, so unit coordinates run from -0.5 to 0.5 and y = -0.5 is
  // the sole. At rest that is 0.35 - 0.5 * 0.7 = 0.
  static glm::vec3 Foot(const glm::mat4& leg) { return Point(leg, {0, -0.5f, 0}); }
  Model model_;
};

TEST(PoseKindForState, MapsAnimatorStateNames) {
  // Several names may share a kind, neither a trailing digit nor a lower-case first letter spoils
  // "Attack", and an empty name falls back to Idle.
  struct Case {
    const char* name;
    PoseKind kind;
  } cases[] = {{"Idle", PoseKind::Idle},   {"Stand", PoseKind::Idle},     {"Walk", PoseKind::Walk},
               {"Run", PoseKind::Run},     {"Attack1", PoseKind::Attack}, {"attack", PoseKind::Attack},
               {"Death", PoseKind::Death}, {"Die", PoseKind::Death},      {"Jump", PoseKind::Jump},
               {"InAir", PoseKind::Jump},  {"Hit", PoseKind::Hit},        {"DamageTaken", PoseKind::Hit},
               {"Sleep", PoseKind::Sleep}, {"Eat", PoseKind::Eat},        {"", PoseKind::Idle}};
  for (const Case& c : cases) EXPECT_EQ(PoseKindForState(c.name), c.kind) << c.name;
}

TEST_F(PoseTest, IdleKeepsFeetOnTheGround) {
  // Only the clock varies, which samples the idle pose at different moments.
  for (float clock : {0.0f, 0.7f, 3.1f}) {
    std::vector<glm::mat4> pose = Pose(PoseKind::Idle, 1.0f, 0.0f, clock);
    EXPECT_NEAR(Foot(pose[1]).y, 0.0f, 1e-4f);
    EXPECT_NEAR(Foot(pose[2]).y, 0.0f, 1e-4f);
  }
}

TEST_F(PoseTest, WalkingSwingsLeftAndRightLegsInOppositeDirections) {
  // A quarter cycle in: legs are at their widest swing.
  float quarter = 0.25f / model_.gait.steps_per_second;
  std::vector<glm::mat4> pose = Pose(PoseKind::Walk, quarter);
  // Taking off the rest position of 0.6 leaves the swing alone; a negative product then means
  // opposite directions.
  float left = Foot(pose[1]).z - 0.6f, right = Foot(pose[2]).z - 0.6f;
  EXPECT_GT(std::abs(left), 0.1f);
  EXPECT_LT(left * right, 0.0f);
  // The top of the leg stays attached to the body.
  EXPECT_NEAR(Point(pose[1], {0, 0.5f, 0}).z, 0.6f, 1e-3f);
}

TEST_F(PoseTest, RunningSwingsWiderAndFasterThanWalking) {
  auto widest = [&](PoseKind kind, float speed) {
    float widest = 0.0f;
    // 200 samples 0.01 s apart cover 2 s, so the widest reach is found without working out when
    // the peak falls.
    for (int i = 0; i < 200; ++i) {
      std::vector<glm::mat4> pose = Pose(kind, static_cast<float>(i) * 0.01f, speed);
      widest = std::max(widest, std::abs(Foot(pose[1]).z - 0.6f));
    }
    return widest;
  };
  // The first check holds the speed equal and changes the gait; the second holds the gait and
  // changes the speed, which by itself has to widen the swing.
  EXPECT_GT(widest(PoseKind::Run, 1.0f), widest(PoseKind::Walk, 1.0f) * 1.2f);
  EXPECT_GT(widest(PoseKind::Walk, 1.2f), widest(PoseKind::Walk, 0.5f));
}

TEST_F(PoseTest, AttackLungesForwardAndComesBack) {
  float head_rest = Point(Pose(PoseKind::Idle, 0.0f)[3], {0, 0, 0}).z;
  float head_mid = Point(Pose(PoseKind::Attack, 0.25f)[3], {0, 0, 0}).z;
  // By 2 s the lunge has to be over; staying in the attack state does not hold the head forward.
  float head_end = Point(Pose(PoseKind::Attack, 2.0f)[3], {0, 0, 0}).z;
  EXPECT_GT(head_mid, head_rest + 0.2f);
  EXPECT_NEAR(head_end, head_rest, 0.05f);
}

TEST_F(PoseTest, HitFlinchesBackwards) {
  float body_rest = Point(Pose(PoseKind::Idle, 0.0f)[0], {0, 0, 0}).z;
  EXPECT_LT(Point(Pose(PoseKind::Hit, 0.17f)[0], {0, 0, 0}).z, body_rest - 0.05f);
}

TEST_F(PoseTest, DeathFallsOnItsSideAndStaysDown) {
  // The times run from 1 s to a minute, so a pose that drifted or started over would fail.
  for (float t : {1.0f, 5.0f, 60.0f}) {
    std::vector<glm::mat4> pose = Pose(PoseKind::Death, t);
    // With w = 0 a direction is transformed: the translation drops out, and normalizing removes
    // the part's size.
    glm::vec3 up = glm::normalize(glm::vec3(pose[0] * glm::vec4(0, 1, 0, 0)));
    EXPECT_NEAR(std::abs(up.x), 1.0f, 1e-3f) << t;  // the body's up axis now lies sideways
    EXPECT_LT(Point(pose[0], {0, 0, 0}).y, 0.5f) << t;
    // Nothing sinks into the ground.
    for (const glm::mat4& part : pose) {
      // Takes two corners of each part, top and bottom; the small negative limit allows for
      // rounding.
      for (float y : {-0.5f, 0.5f}) EXPECT_GT(Point(part, {0.5f, y, 0.5f}).y, -1e-3f);
    }
  }
}

TEST_F(PoseTest, ChildPartsMoveWithTheirParent) {
  std::vector<glm::mat4> pose = Pose(PoseKind::Attack, 0.25f);
  // The ear rides on the head: its offset from the head is the rest offset turned by the head's motion.
  glm::vec3 head = Point(pose[3], {0, 0, 0}), ear = Point(pose[4], {0, 0, 0});
  // At rest the head is at y 1.4 and the ear at 1.65 with the same x and z, so they are 0.25
  // apart. A rigid motion keeps that distance.
  EXPECT_NEAR(glm::length(ear - head), 0.25f, 1e-3f);
  EXPECT_GT(ear.z, head.z);  // the head nods down, so the ear on top tips forward
}

TEST_F(PoseTest, JumpTucksTheLegsAndReturns) {
  // The foot rests at y = 0, so this height comes from the pose alone.
  EXPECT_GT(Foot(Pose(PoseKind::Jump, 0.3f)[1]).y, 0.1f);
  EXPECT_NEAR(Foot(Pose(PoseKind::Jump, 1.0f)[1]).y, 0.0f, 1e-3f);
}

}  // namespace
}  // namespace wh
