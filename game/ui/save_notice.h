// A window telling the player that this run's progress cannot be saved, because the preference store's
// file could not be written (the log says why). It shows when a scene starts, until the player closes it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/object.h"

namespace wh {

class SaveNotice : public Component {
 public:
  Ref<Object> window;  // the notice itself, hidden in the scene file

  static void Describe(TypeBuilder<SaveNotice>& t);

  void OnStart() override;
  // Hides the window for the rest of the run: the player has read it once.
  void Close();

 private:
  static inline bool closed_ = false;  // across scene loads
};

}  // namespace wh
