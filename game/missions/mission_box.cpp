/*
 * Writes a task's text and progress into HUD widgets, each of which may be unset and is then
 * skipped.
 */
#include "game/missions/mission_box.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"

namespace wh {

void MissionBox::Describe(TypeBuilder<MissionBox>& t) {
  t.Field("task", &MissionBox::task)
      .Field("progress", &MissionBox::progress)
      .Field("sliderComplete", &MissionBox::sliderComplete);
}

void MissionBox::SetText(const std::string& text) {
  if (task) task->text = text;
}

void MissionBox::SetProgress(int now, int req) {
  if (sliderComplete) {
    // HideProgress switches the bar's object off, so it has to be switched on again here.
    sliderComplete->GetObject().SetActive(true);
    // 0/0 would put NaN into the bar; a task that requires nothing is done.
    sliderComplete->SetValue(req != 0 ? static_cast<float>(now) / static_cast<float>(req) : 1.0f);
  }
  // The count is not clamped: 3 of 4 gives "3/4" and a bar at 0.75, 5 of 4 gives "5/4".
  if (progress) progress->text = fmt::format("{0}/{1}", now, req);
}

void MissionBox::HideProgress() {
  if (progress) progress->text.clear();
  if (sliderComplete) sliderComplete->GetObject().SetActive(false);
  Log::Info("HIDE PROGH");
}

}  // namespace wh
