// A reach sensor that reports only objects whose colliders are tagged "Enemy".
#pragma once

#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "game/player/interractable_sercher.h"

namespace wh {

class EnemiesInterractibleSercher : public InterractableSercher {
 protected:
  bool Accepts(const Collider& other) const override { return other.GetObject().CompareTag("Enemy"); }
};

}  // namespace wh
