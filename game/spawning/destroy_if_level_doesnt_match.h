// An object that exists on one mission level only: it removes itself on every other level.
#pragma once

#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace wh {

class DestroyIfLevelDoesntMatch : public Component {
 public:
  int levelNumber = 0;  // the only level on which the object exists

  static void Describe(TypeBuilder<DestroyIfLevelDoesntMatch>& t) {
    t.Field("levelNumber", &DestroyIfLevelDoesntMatch::levelNumber).Range(0, 30);
  }

  void OnStart() override;
};

}  // namespace wh
