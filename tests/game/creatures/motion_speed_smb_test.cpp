/*
 * Writes an animator controller into a temporary folder and drives it through an engine and its
 * animation system. The test sets parameters, runs frames so that the state machine can take its
 * transitions, then reads the animator's speed back. The types are registered before the engine
 * creates anything that names them.
 */
#include "engine/animation/animation_system.h"
#include "engine/animation/animator.h"
#include "engine/animation/register_animation.h"
#include "engine/core/engine.h"
#include "game/register_game.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace wh {
namespace {

namespace fs = std::filesystem;

// Walk carries the callback, Idle does not: speed follows "Speed" in Walk and is 1 again after it.
TEST(MotionSpeedSMB, PlaybackSpeedFollowsSpeedWhileItsStatePlaysAndIsRestoredAfter) {
  fs::path dir = fs::temp_directory_path() / ("wh_smb_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "walker.json") << R"({
    "parameters": [{"name": "Speed", "type": "float", "default": 1}, {"name": "Moving", "type": "bool"}],
    "default_state": "Idle",
    "states": [
      {"name": "Idle", "clip": {"name": "idle", "length": 1, "loop": true},
       "transitions": [{"to": "Walk", "conditions": [{"parameter": "Moving", "equals": true}]}]},
      {"name": "Walk", "clip": {"name": "walk", "length": 1, "loop": true}, "behaviours": ["MotionSpeedSMB"],
       "transitions": [{"to": "Idle", "conditions": [{"parameter": "Moving", "equals": false}]}]}
    ]})";
  RegisterAnimationTypes();
  RegisterGameTypes();
  Engine engine;
  AnimationSystem animation(dir);
  engine.AddSystem(animation);
  auto& animator = engine.CreateObject("Animal").AddComponent<Animator>();
  animator.controller = "walker";
  engine.RunFrame(0.1f);

  animator.SetFloat("Speed", 1.7f);
  animator.SetBool("Moving", true);
  // Three frames give the transition time to be taken and the behaviour time to write the speed.
  for (int i = 0; i < 3; ++i) engine.RunFrame(0.1f);
  ASSERT_EQ(animator.CurrentStateName(), "Walk");
  EXPECT_FLOAT_EQ(animator.speed, 1.7f);

  // "Speed" stays at 1.7 here, so the 1 expected below cannot come from the parameter.
  animator.SetBool("Moving", false);
  for (int i = 0; i < 3; ++i) engine.RunFrame(0.1f);
  ASSERT_EQ(animator.CurrentStateName(), "Idle");
  EXPECT_FLOAT_EQ(animator.speed, 1.0f);
  engine.Shutdown();
  // The system is declared after the engine and so destroyed first; the engine must let go of it
  // before that.
  engine.RemoveSystem(animation);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace wh
