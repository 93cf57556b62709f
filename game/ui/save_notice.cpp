/*
 * Decides at scene start whether the window shows, from the store's state and a static flag that
 * outlives the component.
 */
#include "game/ui/save_notice.h"

#include "engine/core/type_registry.h"
#include "engine/prefs/preferences.h"
#include "game/core/static_data.h"

namespace wh {

void SaveNotice::Describe(TypeBuilder<SaveNotice>& t) {
  t.Field("window", &SaveNotice::window)
      .Required()
      .Help("the notice, hidden in the scene")
      .Bind("Close", &SaveNotice::Close);
}

void SaveNotice::OnStart() {
  // Sets both states, so a window left active in the scene is hidden too when saving works.
  if (window) window->SetActive(!closed_ && StaticData::Store().CannotSave());
}

void SaveNotice::Close() {
  closed_ = true;
  if (window) window->SetActive(false);
}

}  // namespace wh
