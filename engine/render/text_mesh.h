// A line of text in the world (floating damage and reward texts), centred on its object and reading along
// its local +x axis, seen correctly from the side its forward axis points away from.
#pragma once

#include <glm/glm.hpp>
#include <string>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/render/active_list.h"

namespace wh {

class TextMesh : public Component, public ActiveListItem {
 public:
  std::string text;
  glm::vec4 color{1.0f};
  float character_size = 0.5f;  // world units per em, before the object's scale
  int sorting_order = 0;
  glm::vec4 outline_color{0.0f, 0.0f, 0.0f, 0.75f};  // round every glyph, so it reads on any background
  float outline_width = 0.06f;                       // in ems; 0 draws none

  static void Describe(TypeBuilder<TextMesh>& t);
  ~TextMesh() override;
  void OnActivate() override;
  void OnDeactivate() override;
};

}  // namespace wh
