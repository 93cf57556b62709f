// A running quest's entry in the on-screen quest list: its description and progress, and a button that
// makes the arrow follow it.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_widget.h"

namespace wh {

class QuestControll;

class QuestGiverUi : public Component {
 public:
  Event<QuestControll*> OnActivate;  // the entry's button was pressed
  Ref<Button> SetActiveQuest;
  Ref<QuestControll> questControll;
  Ref<TextWidget> task;
  Ref<TextWidget> progress;
  Ref<Slider> sliderComplete;

  static void Describe(TypeBuilder<QuestGiverUi>& t);

  // Wires the button to ActivateQuest (once: the entry is made active and nothing else adds listeners).
  void OnCreate() override;

  void Init(QuestControll* quest) { questControll = quest; }
  // "now/req" and the bar; a hidden bar stays hidden.
  void SetProgress(int now, int req);
  void HideProgress();
  void SetText(const std::string& text) {
    if (task) task->text = text;
  }
  void ActivateQuest() { OnActivate.Raise(questControll.Get()); }
};

}  // namespace wh
