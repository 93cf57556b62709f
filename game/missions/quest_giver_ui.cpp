/*
 * Shows one quest's text, count and bar, and turns a press of its button into OnActivate carrying
 * the linked quest. Each widget is optional and is tested before use.
 */
#include "game/missions/quest_giver_ui.h"

#include <fmt/format.h>

#include "engine/core/type_registry.h"
#include "game/missions/quest_controll.h"

namespace wh {

void QuestGiverUi::Describe(TypeBuilder<QuestGiverUi>& t) {
  t.Field("SetActiveQuest", &QuestGiverUi::SetActiveQuest)
      .Field("task", &QuestGiverUi::task)
      .Field("progress", &QuestGiverUi::progress)
      .Field("sliderComplete", &QuestGiverUi::sliderComplete)
      .Runtime("questControll", &QuestGiverUi::questControll)
      .Bind("ActivateQuest", &QuestGiverUi::ActivateQuest);
}

void QuestGiverUi::OnCreate() {
  if (!SetActiveQuest) return;
  // Clears earlier listeners first, so that a press reaches ActivateQuest through this one
  // listener.
  SetActiveQuest->onClick.RemoveAllListeners();
  SetActiveQuest->onClick.AddListener(this, &QuestGiverUi::ActivateQuest);
}

void QuestGiverUi::SetProgress(int now, int req) {
  if (progress) progress->text = fmt::format("{0}/{1}", now, req);
  // 0/0 would put NaN into the bar; a quest that requires nothing is done.
  if (sliderComplete) {
    // Both counts are cast before dividing: 2 of 5 gives 0.4, where integer division would give 0.
    sliderComplete->SetValue(req != 0 ? static_cast<float>(now) / static_cast<float>(req) : 1.0f);
  }
}

void QuestGiverUi::HideProgress() {
  if (progress) progress->text.clear();
  if (sliderComplete) sliderComplete->GetObject().SetActive(false);
}

}  // namespace wh
