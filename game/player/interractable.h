// What the player's reach sensor can find: food and water, creatures and tameable animals.
#pragma once

#include "game/core/types.h"

namespace wh {

class Component;

class IInterractable {
 public:
  virtual ~IInterractable() = default;
  // What kind of object this is right now (a creature is an enemy while alive and food once dead).
  virtual InterractableType interractale_type() const = 0;
  // The component itself, to reach its scene object.
  virtual Component* GetMB() = 0;
};

}  // namespace wh
