// Per-layer drawing distances for the camera on the same object, so that small things (ambient animals,
// decoration) are not drawn far away.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace wh {

class CullDistances : public Component {
 public:
  std::vector<float> distances;  // one per layer 0..31, units; 0 is the camera's far plane

  static void Describe(TypeBuilder<CullDistances>& t);

  // Hands the distances to the camera; with other than 32 values the camera keeps its own (logged).
  void OnStart() override;
};

}  // namespace wh
