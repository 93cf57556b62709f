// A flat sprite in the world (a creature's health bar and its background), drawn in its object's local
// xy plane so that the object's scale stretches it: a bar's fill shrinks by scaling x about its pivot.
#pragma once

#include <glm/glm.hpp>
#include <string>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/render/active_list.h"
#include "engine/render/sprite_atlas.h"

namespace wh {

class SpriteRenderer : public Component, public ActiveListItem {
 public:
  std::string sprite = "white";  // a generated sprite ("white", "circle", "soft", "ring", "rounded") or a PNG
                                 // path under the data folder
  glm::vec4 color{1.0f};
  glm::vec2 size{1.0f};   // world units before the object's scale
  glm::vec2 pivot{0.5f};  // 0..1: the point of the sprite at the object's position
  int sorting_order = 0;  // higher draws over lower

  static void Describe(TypeBuilder<SpriteRenderer>& t);
  ~SpriteRenderer() override;
  void OnActivate() override;
  void OnDeactivate() override;

  // Filled in by the render system the first time it draws the sprite.
  SpriteId resolved = -1;
  std::string resolved_name;
};

}  // namespace wh
