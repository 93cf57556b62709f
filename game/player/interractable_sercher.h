// The player's reach sensor: on a trigger volume around the animal, it reports the interactable objects
// whose colliders come into and leave the volume.
#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/event.h"
#include "game/player/interractable.h"

namespace wh {

class InterractableSercher : public Component {
 public:
  Event<IInterractable*> OnObjectEnter;
  Event<IInterractable*> OnObjectExit;

  void Init(std::function<void(IInterractable*)> enter, std::function<void(IInterractable*)> exit);

  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 protected:
  // Which colliders count; the plain sensor takes every one.
  virtual bool Accepts(const Collider&) const { return true; }

 private:
  // The interactable on the collider's object, when it has one and the collider counts.
  IInterractable* Found(const Collider& other) const;
};

}  // namespace wh
