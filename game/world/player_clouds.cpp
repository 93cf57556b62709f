/*
 * Plays or stops a particle system by the player's height and puts the starting rotation back each
 * frame. OnStart must run first, as it captures that rotation.
 */
#include "game/world/player_clouds.h"

#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "game/core/main_conroller.h"
#include "game/player/player_controller.h"

namespace wh {

void PlayerClouds::Describe(TypeBuilder<PlayerClouds>& t) {
  t.Runtime("initialQuaternion", &PlayerClouds::initialQuaternion).Runtime("clouds", &PlayerClouds::clouds);
}

void PlayerClouds::OnStart() {
  initialQuaternion = GetTransform().Rotation();
  clouds = GetObject().GetComponent<ParticleSystemComponent>();
  if (clouds) clouds->Stop();
}

void PlayerClouds::OnFrame() {
  MainConroller* level = MainConroller::Instance();
  if (clouds && level && level->player) {
    const float y = level->player->position().y;
    // At exactly 70 neither branch runs and the state holds; the IsPlaying checks limit the calls
    // to changes.
    if (y < kHeight && clouds->IsPlaying()) {
      clouds->Stop();
    } else if (y > kHeight && !clouds->IsPlaying()) {
      clouds->Play();
    }
  }
  GetTransform().SetRotation(initialQuaternion);
}

}  // namespace wh
