// A key for an on-screen control: pressing it presses the control on the same object exactly as a
// pointer would, so cool-downs, interactable state and covering panels apply to the key too.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace wh {

class KeyShortcut : public Component {
 public:
  std::string key;  // an input key name ("J", "Space", "Escape", ...)

  static void Describe(TypeBuilder<KeyShortcut>& t);
  void OnFrame() override;
};

}  // namespace wh
