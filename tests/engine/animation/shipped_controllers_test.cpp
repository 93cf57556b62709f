// The controllers in data/animators/ that the game's components drive: they load, carry the parameters and
// states those components name, and play the cycles the game relies on.
#include <gtest/gtest.h>

#include "animation_fixture.h"

namespace wh::test {
namespace {

// Stand-ins for the game's state behaviours, which live above the engine: they count entries.
template <int Id>
class CountingBehaviour : public StateBehaviour {
 public:
  static int& Entries() {
    static int entries = 0;
    return entries;
  }
  void OnStateEnter(Animator&, const AnimatorState&) override { ++Entries(); }
};
using MotionSpeedStandIn = CountingBehaviour<1>;
using AttackStandIn = CountingBehaviour<2>;

class ShippedControllerTest : public ::testing::Test {
 protected:
  ShippedControllerTest() {
    RegisterAnimationTypes();
    StateBehaviours::Register<MotionSpeedStandIn>("MotionSpeedSMB");
    StateBehaviours::Register<AttackStandIn>("NPCAttackSMB");
    engine_.AddSystem(system_);
    AttackStandIn::Entries() = 0;
  }
  Animator& MakeAnimator(const std::string& controller) {
    Animator& a = engine_.CreateObject(controller).AddComponent<Animator>();
    a.controller = controller;
    return a;
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine_.RunFrame(0.1f);
  }
  void ExpectParameter(const AnimatorController& c, const char* name, ParameterType type) {
    int i = c.FindParameter(name);
    ASSERT_GE(i, 0) << name;
    EXPECT_EQ(c.parameters[i].type, type) << name;
  }

  std::string data_ = std::string(WH_SOURCE_DIR) + "/data";
  Engine engine_{EngineConfig{data_}};
  AnimationSystem system_{data_ + "/animators"};
};

TEST_F(ShippedControllerTest, PlayerControllerHasWhatTheAnimalsMovementAndActionsWrite) {
  auto c = system_.Controller("player");
  ExpectParameter(*c, "Speed", ParameterType::Float);
  ExpectParameter(*c, "Moving", ParameterType::Bool);
  ExpectParameter(*c, "IsGrounded", ParameterType::Bool);
  for (const char* trigger : {"Jump", "Attack", "Event"})
    ExpectParameter(*c, trigger, ParameterType::Trigger);

  Animator& a = MakeAnimator("player");
  a.SetBool("Moving", true);
  Frames(1);
  EXPECT_TRUE(a.IsInState("Walk"));
  a.SetTrigger("Attack");
  Frames(1);
  EXPECT_EQ(a.CurrentStateName(), "Attack1");
  Frames(10);  // the attack ends, and the animal walks on
  EXPECT_TRUE(a.IsInState("Walk"));
  a.SetBool("Moving", false);
  a.SetTrigger("Jump");
  Frames(1);
  EXPECT_TRUE(a.IsInState("Jump"));
  Frames(12);
  EXPECT_TRUE(a.IsInState("Idle"));
}

TEST_F(ShippedControllerTest, CreatureControllerAttacksOncePerArmingAndHoldsDeath) {
  auto c = system_.Controller("creature");
  for (const char* name : {"Idle", "Agrro", "AttackRange"}) ExpectParameter(*c, name, ParameterType::Bool);
  for (const char* name : {"AttackEnable", "DamageTaken"}) ExpectParameter(*c, name, ParameterType::Trigger);
  for (const char* name : {"Rnd", "Speed"}) ExpectParameter(*c, name, ParameterType::Float);

  Animator& a = MakeAnimator("creature");
  a.SetBool("Idle", false);
  Frames(1);
  EXPECT_TRUE(a.IsInState("Walk"));

  // Provoked and in range: the first attack needs no arming; the next waits for "AttackEnable".
  a.SetBool("Agrro", true);
  a.SetBool("AttackRange", true);
  Frames(30);
  EXPECT_EQ(AttackStandIn::Entries(), 1);
  a.SetTrigger("AttackEnable");
  Frames(30);
  EXPECT_EQ(AttackStandIn::Entries(), 2);

  // Calmed down: back to standing.
  a.SetBool("Agrro", false);
  a.SetBool("Idle", true);
  Frames(15);
  EXPECT_TRUE(a.IsInState("Idle"));

  a.Play("Death");
  a.SetBool("Agrro", true);
  a.SetTrigger("AttackEnable");
  Frames(30);
  EXPECT_TRUE(a.IsInState("Death"));

  // Back from the pool: alive, standing, armed again.
  a.GetObject().SetActive(false);
  a.GetObject().SetActive(true);
  EXPECT_TRUE(a.IsInState("Idle"));
  EXPECT_TRUE(a.GetBool("AttackEnable"));
}

}  // namespace
}  // namespace wh::test
