// An animal that only stands: sets its animator's bool "Stand" when it starts.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace wh {

class IdleAnimal : public Component {
 public:
  static void Describe(TypeBuilder<IdleAnimal>&) {}

  void OnStart() override;
};

}  // namespace wh
