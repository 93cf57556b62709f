/*
 * Looks for the animator on its own object only, once at the start; without one it just logs the
 * object's path.
 */
#include "game/creatures/idle_animal.h"

#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"

namespace wh {

void IdleAnimal::OnStart() {
  if (auto* anim = GetObject().GetComponent<Animator>()) {
    anim->SetBool("Stand", true);
  } else {
    Log::Info("IdleAnimal on {}: no animator on the object", GetObject().Path());
  }
}

}  // namespace wh
