// What the level has counted so far, on the death panel: the creatures killed and eaten and the gold won
// since the level began.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/ui/text_widget.h"

namespace wh {

class BotController;
class NPCBehaviour;

// On an object that is active from the level's start (the panel itself starts hidden, and a hidden object's
// components are not created): counts the main spawner's deaths and meals and keeps the panel's text up to
// date, so the panel shows the tally whenever it opens.
class LevelTally : public Component {
 public:
  Ref<TextWidget> label;

  static void Describe(TypeBuilder<LevelTally>& t);

  void OnCreate() override;
  void OnDestroy() override;

 private:
  void CountKill(NPCBehaviour*);
  void CountMeal(NPCBehaviour*);
  void Write();

  int kills = 0;
  int meals = 0;
  int gold_at_start = 0;
  Ref<BotController> spawner_;
};

}  // namespace wh
