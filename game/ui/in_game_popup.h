// A floating text in the world ("+5", "-12", food and water gains): it rises, faces the player's camera,
// fades out at the end of its life and goes back to the level's pool under the key "Popup".
#pragma once

#include <glm/glm.hpp>
#include <string>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/render/text_mesh.h"

namespace wh {

class InGamePopup : public Component {
 public:
  Ref<TextMesh> text;
  float TTL = 1.5f;       // seconds a text lives when the caller gives no life time
  float speed = 1;        // rising speed, world units per second
  float fade_time = 1;    // seconds of fading at the end of life
  glm::vec4 color{1.0f};  // the colour given to the last Show
  float special_ttl = 0;  // seconds the current showing lives

  static void Describe(TypeBuilder<InGamePopup>& t);

  // Shows `val` at the world position `point` in `col`, for `ttl` seconds (TTL when `ttl` is 0). The caller
  // has taken this object from the pool under "Popup".
  void Show(glm::vec3 point, glm::vec4 col, const std::string& val, float ttl);

 private:
  Routine cr_Flash();
};

}  // namespace wh
