/*
 * Connects a placed item to the level at start: its Food reports being eaten to the task
 * controller, and its creature, if it has one, reports its death to the spawner.
 */
#include "game/missions/quest_item.h"

#include "engine/core/object.h"
#include "game/core/main_conroller.h"
#include "game/creatures/npc_behaviour.h"
#include "game/missions/task_controller.h"
#include "game/player/food.h"
#include "game/spawning/bot_controller.h"

namespace wh {

void QuestItem::OnStart() {
  // A creature is food too (its corpse), so a creature item takes both paths.
  if (auto* food = GetObject().GetComponent<Food>()) food->OnEat.Subscribe(this, &QuestItem::Eaten);
  if (auto* npc = GetObject().GetComponent<NPCBehaviour>()) {
    npc->Init();
    npc->OnDeath.Subscribe(this, &QuestItem::Died);
  }
}

void QuestItem::Eaten(Food* food) {
  MainConroller* level = MainConroller::Instance();
  if (level && level->task_controller) level->task_controller->ItemEated(food);
  // Comes last, since the meal is reported with this object's food; the item goes even if no task
  // controller took the report.
  GetObject().Destroy();
}

void QuestItem::Died(NPCBehaviour* npc) {
  MainConroller* level = MainConroller::Instance();
  if (level && level->spawn_controller) level->spawn_controller->OnNPCDie(npc);
}

}  // namespace wh
