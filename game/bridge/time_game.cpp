#include "game/bridge/time_game.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "game/bridge/bridge_settings.h"

namespace wh {

TimeGame::TimeGame() : TargetTime(BridgeSettings::Get().time_interval) {}

void TimeGame::OnCreate() {
  if (instance.Get() != this) {
    GetObject().Destroy();
    return;
  }
  GetObject().SurviveSceneSwitch();
}

void TimeGame::OnStart() { time = static_cast<float>(GetEngine().GetTime().time); }

void TimeGame::OnPhysicsStep() {
  // Inside a physics step the game time is the step's own.
  float now = static_cast<float>(GetEngine().GetTime().fixed_time);
  timee = now;
  if (now - time >= TargetTime) {
    time = now;
    GetEngine().GetHost().Call("Time");
  }
}

}  // namespace wh
