#include "game/player/player_ground_checker.h"

#include "engine/core/layers.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/physics/collider.h"
#include "game/core/main_conroller.h"
#include "game/player/player_controller.h"

namespace wh {

void PlayerGroundChecker::Describe(TypeBuilder<PlayerGroundChecker>& t) {
  t.Runtime("character", &PlayerGroundChecker::character);
}

void PlayerGroundChecker::OnStart() { FindCharacter(); }

void PlayerGroundChecker::FindCharacter() {
  if (MainConroller* level = MainConroller::Instance()) character = level->player;
}

void PlayerGroundChecker::OnTriggerEnter(Collider& other) { SetGrounded(other, true); }

void PlayerGroundChecker::OnTriggerExit(Collider& other) { SetGrounded(other, false); }

void PlayerGroundChecker::SetGrounded(const Collider& other, bool grounded) {
  if (other.GetObject().Layer() != Layers::kGround) return;
  // The first physics step of a level comes before the start calls, and the animal starts on the ground.
  if (!character) FindCharacter();
  if (character) character->SetIsGrounded(grounded);
}

}  // namespace wh
