// The level countdown: levels listed in the designer's table get a time limit shown on the HUD. When it
// runs out before the task is done the player dies; after the task is done it only hides itself.
#pragma once

#include <vector>

#include "engine/animation/animator.h"
#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/ui/text_widget.h"

namespace wh {

class PlayerController;
class TaskController;

class Timer : public Component {
 public:
  Event<> TimeRunOut;
  Ref<TextWidget> timerText;
  Ref<Object> timerObj;      // the countdown display
  float residualTime = 0;    // seconds left
  bool timerActive = false;  // this level has a countdown
  std::vector<int> levels;   // levels with a countdown ...
  std::vector<float> time;   // ... and their seconds, index by index
  Ref<TaskController> task_controller;
  Ref<PlayerController> playerController;
  float totalTime = 0;           // seconds at the start
  Ref<Animator> anim;            // the animator on this object; its bool "Panic" is `panic`
  bool missionComplete = false;  // the level's task was done

  static void Describe(TypeBuilder<Timer>& t);

  // After every component of the scene was created: arms the countdown of the current level, if listed.
  void OnStart() override;

  void StartCountDown(float seconds);
  void AddTime(float amountOfTime) { residualTime += amountOfTime; }
  // Clamps the time left to 0 and writes it.
  void UpdateText();
  void PlayerCompletedMission() { missionComplete = true; }
  void OnTimeRunOut();

  bool panic();
  void set_panic(bool value);

 private:
  Routine cr_CountDown();
};

}  // namespace wh
