// A tameable animal of the level, or a baby: wild until it joins the player's herd.
//
// So far only what the player's taming and baby actions use. Following the player, fighting its enemies and
// the strike come with the herd behaviour, which also completes AddToHerd (the attack handler, the strike
// callback and the range check).
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "game/player/interractable.h"

namespace wh {

class PlayerController;

class Ally : public Component, public IInterractable {
 public:
  Event<Ally*> OnTame;       // joined the herd
  bool ally = false;         // in the herd
  bool child_flag = false;   // has a baby, or is one
  Ref<Object> babyTemplate;  // what this animal's baby is copied from

  static void Describe(TypeBuilder<Ally>& t);

  // Joins the player's herd and raises OnTame.
  void AddToHerd();
  void MakeBaby() { child_flag = true; }

  InterractableType interractale_type() const override { return InterractableType::Ally; }
  Component* GetMB() override { return this; }

 private:
  Ref<PlayerController> player;
};

}  // namespace wh
