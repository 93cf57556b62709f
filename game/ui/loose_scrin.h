// A panel component of the death screen that does nothing of its own.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace wh {

class LooseScrin : public Component {
 public:
  static void Describe(TypeBuilder<LooseScrin>&) {}
};

}  // namespace wh
