// An object that exists on one mission level only: it removes itself on every other level.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace wh {

class DestroyIfLevelDoesntMatch : public Component {
 public:
  int levelNumber = 0;  // the only level on which the object exists

  static void Describe(TypeBuilder<DestroyIfLevelDoesntMatch>& t);

  void OnStart() override;
};

}  // namespace wh
