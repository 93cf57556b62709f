// What UI images and texts share: a colour, and whether the element catches presses (a raycast target
// on top blocks whatever lies under it, unless it belongs to a control, which then gets the press).
#pragma once

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace wh {

class Graphic : public Component {
 public:
  glm::vec4 color{1.0f};  // RGBA 0..1, multiplied into the sprite or glyphs
  bool raycast_target = true;

  static void Describe(TypeBuilder<Graphic>& t);

 protected:
  Graphic() = default;
};

}  // namespace wh
