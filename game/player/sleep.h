// A sleeping place: while the player stands in its trigger volume the HUD offers the sleep button.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace wh {

class Sleep : public Component {
 public:
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 private:
  // Shows or hides the level's sleep button when `other` is the player's collider.
  static void OfferSleep(const Collider& other, bool offer);
};

}  // namespace wh
