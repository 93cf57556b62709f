// The quest offer window: opened by walking into the quest giver, it pauses the game and offers one quest
// drawn from the catalogue, to accept or to close.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/ui/button.h"
#include "engine/ui/text_widget.h"

namespace wh {

class TaskGiverWindows : public Component {
 public:
  Ref<Button> AcceptQuest;
  std::vector<Ref<Button>> Cancels;
  Ref<TextWidget> Description;
  int _idQuest = 0;       // the offered catalogue index
  bool isAccept = false;  // an offer was accepted and not yet released

  static void Describe(TypeBuilder<TaskGiverWindows>& t);

  // Pauses, wires the buttons and draws the offer.
  void OnActivate() override;
  void Accept();
  void CloseWindows();
};

}  // namespace wh
