/*
 * Runs the time limit of the current mission level in steps of one second. OnStart looks
 * StaticData::MissionLevel up in levels, takes the seconds at the same index of time and starts
 * cr_CountDown, which ends by raising TimeRunOut. OnTimeRunOut then chooses the outcome by
 * missionComplete, which the task controller's OnComplete sets. Completing the task does not stop
 * the countdown, it only changes what happens at zero.
 */
#include "game/missions/timer.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "game/core/static_data.h"
#include "game/missions/task_controller.h"
#include "game/player/player_controller.h"

namespace wh {

void Timer::Describe(TypeBuilder<Timer>& t) {
  t.Field("timerText", &Timer::timerText)
      .Field("timerObj", &Timer::timerObj)
      .Field("levels", &Timer::levels)
      .Field("time", &Timer::time)
      .Field("task_controller", &Timer::task_controller)
      .Field("playerController", &Timer::playerController)
      .Runtime("residualTime", &Timer::residualTime)
      .Runtime("timerActive", &Timer::timerActive)
      .Runtime("totalTime", &Timer::totalTime)
      .Runtime("missionComplete", &Timer::missionComplete)
      .Bind("StartCountDown", &Timer::StartCountDown)
      .Bind("AddTime", &Timer::AddTime)
      .Check([](const Timer& timer, DataProblems& problems) {
        if (timer.levels.size() != timer.time.size()) {
          problems.Add("time",
                       fmt::format("has {} entries for {} levels: give each level of levels its seconds",
                                   timer.time.size(), timer.levels.size()));
        }
        // Stops at the end of the shorter list, so lists of unequal length are still checked
        // without reading past either.
        for (size_t i = 0; i < timer.levels.size() && i < timer.time.size(); ++i) {
          if (timer.levels[i] < 1 || timer.levels[i] > 30 || timer.time[i] <= 0) {
            problems.Add("levels",
                         fmt::format("entry {}: level {} with {} s; a countdown is for a mission level "
                                     "1-30 and lasts more than 0 s",
                                     i, timer.levels[i], timer.time[i]));
          }
        }
      });
}

void Timer::OnStart() {
  if (timerText) timerText->GetObject().SetActive(false);
  if (timerObj) timerObj->SetActive(false);
  timerActive = false;
  anim = GetObject().GetComponent<Animator>();
  int found = -1;
  for (size_t i = 0; i < levels.size(); ++i) {
    if (levels[i] != StaticData::MissionLevel) continue;
    if (timerText) timerText->GetObject().SetActive(true);
    if (timerObj) timerObj->SetActive(true);
    timerActive = true;
    TimeRunOut.Subscribe(this, &Timer::OnTimeRunOut);
    found = static_cast<int>(i);
  }
  if (found >= 0) {
    // A listed level without a time keeps its display on, but no countdown is started here.
    if (found < static_cast<int>(time.size())) {
      StartCountDown(time[found]);
    } else {
      Log::Info("Timer: level {} is listed without a time", StaticData::MissionLevel);
    }
  }
  if (task_controller) task_controller->OnComplete.Subscribe(this, &Timer::PlayerCompletedMission);
}

// Can be called while a countdown runs: the old routine is stopped by name, since two at once
// would each take a second off residualTime. Panic is cleared because the animator may still hold
// it from the earlier countdown.
void Timer::StartCountDown(float seconds) {
  totalTime = residualTime = seconds;
  UpdateText();
  set_panic(false);
  StopRoutine("cr_CountDown");
  StartRoutine("cr_CountDown", cr_CountDown());
}

Routine Timer::cr_CountDown() {
  while (residualTime > 0) {
    co_await WaitSeconds{1.0f};
    residualTime -= 1;
    // Panic starts strictly below a quarter of totalTime: of 60 s, 15 left gives 0.25 and changes
    // nothing, 14 turns it on.
    if (!panic() && residualTime / totalTime < 0.25f) set_panic(true);
    UpdateText();
  }
  TimeRunOut.Raise();
}

void Timer::UpdateText() {
  // Whole-second steps can overshoot a fractional time: 2.5 goes to 1.5, 0.5 and then -0.5, which
  // becomes 0 here and ends the loop.
  if (residualTime < 0) residualTime = 0;
  if (timerText) timerText->text = TaskController::FormatTime(residualTime);
}

void Timer::OnTimeRunOut() {
  if (missionComplete) {
    GetObject().SetActive(false);
  } else if (playerController) {
    playerController->Death();
  }
}

bool Timer::panic() { return anim && anim->GetBool("Panic"); }

void Timer::set_panic(bool value) {
  if (anim) anim->SetBool("Panic", value);
}

}  // namespace wh
