// A once-a-second distance watch on a creature: provokes it while the player is within a squared range and
// calms it once the player has left that range.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/object.h"

namespace wh {

class NPCBehaviour;
class PlayerController;

class NPCAutoBattleRange : public Component {
 public:
  float agrro_range_sqr = 0;  // squared units

  static void Describe(TypeBuilder<NPCAutoBattleRange>& t);

  void OnStart() override;

 private:
  Routine cr_Watch();

  Ref<NPCBehaviour> linked_npc;
  Ref<PlayerController> player;
};

}  // namespace wh
