// An on-screen action button with a cool-down (attack, jump): pressing it greys it out, and an overlay
// image empties over the cool-down until the button can be pressed again.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/image_widget.h"

namespace wh {

class CD_Button : public Component {
 public:
  Ref<Button> button;
  Ref<ImageWidget> fill;  // overlay: fill amount is the share of the cool-down left
  float time = 0;         // seconds of cool-down, given by Init

  static void Describe(TypeBuilder<CD_Button>& t);

  void Init(float cd) { time = cd; }
  // Bound to the button's press in the scene, beside the action itself.
  void StartCD();

 private:
  Routine cr_Timer();
};

}  // namespace wh
