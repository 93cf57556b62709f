// One start point of the player per mission level: the one for the level being played puts the scene's
// "Player" object there when it starts.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/object.h"

namespace wh {

class PlayerStartPosition : public Component {
 public:
  Ref<Object> startPosition;
  int levelNumber = 0;

  static void Describe(TypeBuilder<PlayerStartPosition>& t);

  void OnStart() override;

 private:
  Ref<Object> player;
};

}  // namespace wh
