#include "game/ui/save_notice.h"

#include "engine/prefs/preferences.h"
#include "game/core/static_data.h"

namespace wh {

void SaveNotice::OnStart() {
  if (window) window->SetActive(!closed_ && StaticData::Store().CannotSave());
}

void SaveNotice::Close() {
  closed_ = true;
  if (window) window->SetActive(false);
}

}  // namespace wh
