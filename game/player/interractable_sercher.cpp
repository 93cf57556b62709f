/*
 * Turns trigger callbacks into enter and exit events, both filtered through Found, so a collider
 * without an interactable raises nothing.
 */
#include "game/player/interractable_sercher.h"

#include <utility>

#include "engine/core/object.h"
#include "engine/physics/collider.h"

namespace wh {

void InterractableSercher::Init(std::function<void(IInterractable*)> enter,
                                std::function<void(IInterractable*)> exit) {
  OnObjectEnter.Subscribe(std::move(enter));
  OnObjectExit.Subscribe(std::move(exit));
}

void InterractableSercher::OnTriggerEnter(Collider& other) {
  // Raised per collider, not per object: an object with two colliders can be reported twice, so
  // handlers must tolerate repeats.
  if (IInterractable* found = Found(other)) OnObjectEnter.Raise(found);
}

void InterractableSercher::OnTriggerExit(Collider& other) {
  if (IInterractable* found = Found(other)) OnObjectExit.Raise(found);
}

IInterractable* InterractableSercher::Found(const Collider& other) const {
  if (!Accepts(other)) return nullptr;
  return other.GetObject().GetComponent<IInterractable>();
}

}  // namespace wh
