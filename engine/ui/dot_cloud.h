// A UI graphic of many small dots drawn as one piece (data type "DotCloud"): map markers and the like that
// move and change colour every frame, without an element, a layout pass or a draw item of their own each.
#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/ui/graphic.h"

namespace wh {

class DotCloud : public Graphic {
 public:
  struct Dot {
    glm::vec2 position{0.0f};  // from the rectangle's pivot, in dot units (x right, y down)
    glm::vec4 color{0.0f};     // times the graphic's colour; a dot with alpha 0 is not drawn
  };

  std::string sprite = "circle";  // every dot's sprite
  float dot_size = 10.0f;         // canvas units across a dot
  float units_scale = 1.0f;       // canvas units per dot unit
  int capacity = 0;               // how many dots the cloud holds, fixed when it is created

  DotCloud() { raycast_target = false; }
  static void Describe(TypeBuilder<DotCloud>& t);
  void OnCreate() override;

  // Every dot, `capacity` of them, all hidden at first. The cloud turns with its object's z rotation.
  std::vector<Dot>& Dots() { return dots_; }
  const std::vector<Dot>& Dots() const { return dots_; }

 private:
  std::vector<Dot> dots_;
};

}  // namespace wh
