// The menu scene's controller: loads the progress when the menu opens, builds the level select (30
// numbered buttons in pages of 10 with forward and back paging), marks the completed and the open levels,
// and starts a level. The host's LevelVideo_CallBack opens and starts a level after a watched video.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/rect_transform.h"
#include "game/menu/lvl_button.h"

namespace wh {

class MenuController : public Component {
 public:
  std::string lvl_opened;     // sprite of the highest unlocked level's button
  std::string lvl_completed;  // sprite of completed and video-opened levels
  Ref<RectTransform> Levels;  // holds the pages; carries a grid layout
  Ref<LvlButton> lvlButtonTemplate;
  Ref<GridLayoutGroup> blockTemplate;  // one page
  Ref<Button> Forw;
  Ref<Button> Prew;
  int CountLevels = 30;
  int CountInGroup = 10;

  std::vector<Ref<LvlButton>> lvl_buttons;  // index i is level i + 1
  float Spacing = 0;
  std::vector<Ref<Object>> Blocks;
  int currentBlock = 0;

  static void Describe(TypeBuilder<MenuController>& t);

  // Loads the progress (once per run) and builds the pages and buttons.
  void OnCreate() override;

  // Shows the page `dir` steps on (+1 forward, -1 back).
  void Swipe(int dir);
  // Asks the host for its advertisement and marks the buttons from the progress.
  void OpenLevels();
  void Show();
  void LoadLevel(int lvl);
  // Erases every key of the preference store.
  void ClearData();
  void Quit() {}
  // The host's report that the video opening level `text` was watched: opens and starts that level.
  // Only a level 1..30 is accepted.
  void LevelVideo_CallBack(std::string text);

 private:
  GridLayoutGroup& AddBlock(int number, bool active);
  void SetLook(int level, const std::string& sprite);

  bool openAllLevels = false;
};

}  // namespace wh
