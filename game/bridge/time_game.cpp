/*
 * Counts game time on physics steps and calls the host's "Time" method whenever the interval has
 * passed, from the single instance that OnCreate lets live.
 */
#include "game/bridge/time_game.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "game/bridge/bridge_settings.h"

namespace wh {

void TimeGame::Describe(TypeBuilder<TimeGame>& t) {
  t.Field("TargetTime", &TimeGame::TargetTime)
      .Min(0)
      .Unit("s")
      .Runtime("time", &TimeGame::time)
      .Runtime("timee", &TimeGame::timee);
}

TimeGame::TimeGame() : TargetTime(BridgeSettings::Get().time_interval) {}

void TimeGame::OnCreate() {
  if (instance.Get() != this) {
    GetObject().Destroy();
    return;
  }
  GetObject().SurviveSceneSwitch();
}

// Counting from the start time puts the first request one full interval later.
void TimeGame::OnStart() { time = static_cast<float>(GetEngine().GetTime().time); }

void TimeGame::OnPhysicsStep() {
  // Inside a physics step the game time is the step's own.
  float now = static_cast<float>(GetEngine().GetTime().fixed_time);
  timee = now;
  if (now - time >= TargetTime) {
    // Restarts from this step, so overshoot is not made up: with 60 s, a request at 60.02 puts the
    // next at 120.02 or later.
    time = now;
    GetEngine().GetHost().Call("Time");
  }
}

}  // namespace wh
