/*
 * Turns entering and leaving the trigger into showing and hiding the sleep button; both go through
 * OfferSleep, which ignores colliders not tagged as the player's.
 */
#include "game/player/sleep.h"

#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "game/core/main_conroller.h"

namespace wh {

void Sleep::OnTriggerEnter(Collider& other) { OfferSleep(other, true); }

void Sleep::OnTriggerExit(Collider& other) { OfferSleep(other, false); }

void Sleep::OfferSleep(const Collider& other, bool offer) {
  if (!other.GetObject().CompareTag("Player")) return;
  MainConroller* level = MainConroller::Instance();
  if (level && level->sleepButton) level->sleepButton->GetObject().SetActive(offer);
}

}  // namespace wh
