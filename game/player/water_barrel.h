// A water point that can be used up for a while: Use hides it and takes it out of reach, and it comes back
// after `time` seconds.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace wh {

class water_barrel : public Component {
 public:
  int time = 30;  // seconds until the water is back

  static void Describe(TypeBuilder<water_barrel>& t);

  void Use();

 private:
  Routine wait();
  // Shows or hides the mesh, switches the collider and sets the tag that marks a usable water point.
  void SetAvailable(bool available);
};

}  // namespace wh
