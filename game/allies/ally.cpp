#include "game/allies/ally.h"

#include "game/player/player_controller.h"

namespace wh {

void Ally::Describe(TypeBuilder<Ally>& t) {
  t.Field("babyTemplate", &Ally::babyTemplate)
      .Runtime("ally", &Ally::ally)
      .Runtime("child_flag", &Ally::child_flag)
      .Runtime("player", &Ally::player)
      .Bind("AddToHerd", &Ally::AddToHerd);
}

void Ally::AddToHerd() {
  ally = true;
  player = PlayerController::Instance();
  OnTame.Raise(this);
}

}  // namespace wh
