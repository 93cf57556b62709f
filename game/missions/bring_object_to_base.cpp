/*
 * Hands the creature the player is carrying to the level controller when the player enters the
 * trigger.
 */
#include "game/missions/bring_object_to_base.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "game/core/main_conroller.h"
#include "game/creatures/npc_behaviour.h"
#include "game/player/player_controller.h"

namespace wh {

void BringObjectToBase::OnTriggerEnter(Collider& other) {
  if (!other.GetObject().CompareTag("Player")) return;
  PlayerController* player = PlayerController::Instance();
  NPCBehaviour* carried = player && player->grabing ? player->Grab.Get() : nullptr;
  // The player's flag is not enough: the creature must exist and count itself as held too, or
  // nothing is delivered.
  if (!carried || !carried->isGrap) return;
  Log::Info("Yeeeee");
  Log::Info("Many");
  if (MainConroller* level = MainConroller::Instance()) level->BringToBase(carried);
}

}  // namespace wh
