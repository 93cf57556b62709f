/*
 * Holds back a creature's Init until the player comes near, then links its death and its being
 * eaten to the spawner and the missions. OnFrame checks the distance until Wake sets init, so Wake
 * runs once from there; the events it subscribes to lead to Eaten and Died.
 */
#include "game/spawning/confine_bot.h"

#include <glm/glm.hpp>

#include "engine/core/type_registry.h"
#include "game/core/main_conroller.h"
#include "game/creatures/npc_behaviour.h"
#include "game/missions/task_controller.h"
#include "game/player/player_controller.h"
#include "game/spawning/bot_controller.h"

namespace wh {

void ConfineBot::Describe(TypeBuilder<ConfineBot>& t) {
  t.Field("canMoveWhenPlayerCloserThan", &ConfineBot::canMoveWhenPlayerCloserThan)
      .Min(0)
      .Unit("m")
      .Runtime("init", &ConfineBot::init);
}

void ConfineBot::OnFrame() {
  if (init) return;
  PlayerController* player = PlayerController::Instance();
  if (!player) return;
  // The comparison is strict, so a distance of 0 never wakes the creature.
  if (glm::distance(GetTransform().Position(), player->position()) < canMoveWhenPlayerCloserThan) Wake();
}

void ConfineBot::Wake() {
  Object& self = GetObject();
  if (auto* food = self.GetComponent<Food>()) food->OnEat.Subscribe(this, &ConfineBot::Eaten);
  if (auto* npc = self.GetComponent<NPCBehaviour>()) {
    npc->Init();
    npc->OnDeath.Subscribe(this, &ConfineBot::Died);
  }
  init = true;
}

void ConfineBot::Eaten(Food* food) {
  MainConroller* main = MainConroller::Instance();
  // Told before the object is destroyed, while the food is still there to be examined.
  if (TaskController* tasks = main ? main->task_controller.Get() : nullptr) tasks->ItemEated(food);
  GetObject().Destroy();
}

void ConfineBot::Died(NPCBehaviour* npc) {
  if (BotController* spawner = BotController::Instance()) spawner->OnNPCDie(npc);
  npc->dontDestroy = false;
}

}  // namespace wh
