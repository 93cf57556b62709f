#include "game/core/main_conroller.h"

#include "engine/core/engine.h"
#include "engine/ui/joystick.h"
#include "game/bridge/ad_manager.h"
#include "game/missions/task_controller.h"
#include "game/player/player_controller.h"
#include "game/spawning/bot_controller.h"
#include "game/ui/popup_info.h"

namespace wh {

namespace {

void ShowStick(Engine& engine, bool show) {
  // The stick hides by deactivating its object, so look among inactive objects too.
  if (Joystick* stick = engine.FindComponent<Joystick>(true)) stick->Show(show);
}

void MuteAirMotion(MainConroller& controller) {
  if (controller.player && controller.player->playerAirMotionAudioSource) {
    controller.player->playerAirMotionAudioSource->mute = true;
  }
}

}  // namespace

void MainConroller::Describe(TypeBuilder<MainConroller>& t) {
  t.Field("player", &MainConroller::player)
      .Field("spawn_controller", &MainConroller::spawn_controller)
      .Field("task_controller", &MainConroller::task_controller)
      .Field("popup", &MainConroller::popup)
      .Field("dead_screen", &MainConroller::dead_screen)
      .Field("sleepButton", &MainConroller::sleepButton)
      .Field("sleepImage", &MainConroller::sleepImage)
      .Bind("Pause", &MainConroller::Pause)
      .Bind("Play", &MainConroller::Play);
}

MainConroller* MainConroller::Instance() {
  if (!cInstance) cInstance = Engine::Current().FindComponent<MainConroller>();
  return cInstance.Get();
}

void MainConroller::Pause() {
  ADManager::instance().ShowYS();
  ShowStick(GetEngine(), false);
  MuteAirMotion(*this);
  GetEngine().GetTime().time_scale = 0;
}

void MainConroller::Play(bool showStick) {
  if (showStick) ShowStick(GetEngine(), true);
  GetEngine().GetTime().time_scale = 1;
  MuteAirMotion(*this);
}

}  // namespace wh
