/*
 * Builds the level select and starts levels from it. OnCreate reads the progress and makes the
 * pages and numbered buttons; Swipe then changes the visible page and OpenLevels refreshes how the
 * buttons look. Blocks holds the pages and lvl_buttons the buttons in level order, so level n sits
 * at index n - 1. Presses on the numbered buttons are handled by LvlButton, not here.
 */
#include "game/menu/menu_controller.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/type_registry.h"
#include "engine/prefs/preferences.h"
#include "engine/ui/image_widget.h"
#include "game/bridge/ad_manager.h"
#include "game/bridge/video_level.h"
#include "game/core/loading.h"
#include "game/core/static_data.h"
#include "game/menu/video_levels.h"

namespace wh {

void MenuController::Describe(TypeBuilder<MenuController>& t) {
  t.Field("lvl_opened", &MenuController::lvl_opened)
      .Field("lvl_completed", &MenuController::lvl_completed)
      .Field("Levels", &MenuController::Levels)
      .Field("lvlButtonTemplate", &MenuController::lvlButtonTemplate)
      .Field("blockTemplate", &MenuController::blockTemplate)
      .Field("Forw", &MenuController::Forw)
      .Field("Prew", &MenuController::Prew)
      .Field("CountInGroup", &MenuController::CountInGroup)
      .Runtime("CountLevels", &MenuController::CountLevels)
      .Runtime("lvl_buttons", &MenuController::lvl_buttons)
      .Runtime("Spacing", &MenuController::Spacing)
      .Runtime("Blocks", &MenuController::Blocks)
      .Runtime("currentBlock", &MenuController::currentBlock)
      .Bind("Swipe", &MenuController::Swipe)
      .Bind("OpenLevels", &MenuController::OpenLevels)
      .Bind("Show", &MenuController::Show)
      .Bind("LoadLevel", &MenuController::LoadLevel)
      .Bind("ClearData", &MenuController::ClearData)
      .Bind("Quit", &MenuController::Quit)
      .Receive("LevelVideo_CallBack", &MenuController::LevelVideo_CallBack);
}

void MenuController::OnCreate() {
  // Comes first because the level count on the next line is read from StaticData.
  StaticData::Init();
  CountLevels = StaticData::MaxLevel();
  if (Forw) Forw->interactable = true;
  // The first page is the one shown, so there is nothing to go back to.
  if (Prew) Prew->interactable = false;
  lvl_buttons.clear();
  Blocks.clear();
  // Blocks and lvl_buttons stay empty in this case; Swipe and SetLook both check for that and do
  // nothing.
  if (!Levels || !lvlButtonTemplate || !blockTemplate) return;  // a menu without a level select

  // The first page must exist before the loop, which puts its buttons on the current page and
  // opens further pages only after a full one.
  AddBlock(1, true);
  if (auto* grid = Levels->GetObject().GetComponent<GridLayoutGroup>()) {
    Spacing = grid->spacing.x;
    // Half a gap on each side, in whole units: a spacing of 25 gives 12.
    grid->padding.left = grid->padding.right = static_cast<int>(Spacing) / 2;
  }
  GridLayoutGroup* block = Blocks.back()->GetComponent<GridLayoutGroup>();
  int page = 1;
  for (int level = 1; level <= CountLevels; ++level) {
    Object& copy = GetEngine().Instantiate(lvlButtonTemplate->GetObject(), &block->GetObject());
    copy.GetTransform().SetLocalScale(glm::vec3(1.0f));
    LvlButton* button = copy.GetComponent<LvlButton>();
    button->Set(level);
    // With 10 per page and 20 levels, level 10 opens page 2 while level 20 does not open an empty
    // page 3. CountInGroup must not be zero, as it is the divisor.
    if (level % CountInGroup == 0 && level != CountLevels) {
      page += 1;
      block = &AddBlock(page, false);
    }
    lvl_buttons.push_back(button);
  }
}

// The block template must carry a GridLayoutGroup, since the result is dereferenced unchecked. The
// new page goes to the end of Blocks, so page number n has index n - 1.
GridLayoutGroup& MenuController::AddBlock(int number, bool active) {
  Object& page = GetEngine().Instantiate(blockTemplate->GetObject(), &Levels->GetObject());
  page.GetTransform().SetLocalScale(glm::vec3(1.0f));
  page.SetName("Block_" + std::to_string(number));
  page.SetActive(active);
  Blocks.push_back(&page);
  return *page.GetComponent<GridLayoutGroup>();
}

void MenuController::Swipe(int dir) {
  // Kept signed so that the remainder below works for negative steps: with 3 pages, going -1 from
  // page 0 gives (-1 + 3) % 3 = 2.
  const int pages = static_cast<int>(Blocks.size());
  if (pages == 0) return;
  // A wrapping remainder: the paging controls never step below the first page, but a direct call with
  // -1 there must not pick a page before the first.
  currentBlock = ((currentBlock + dir) % pages + pages) % pages;
  for (const Ref<Object>& block : Blocks) {
    if (block) block->SetActive(false);
  }
  if (Blocks[currentBlock]) Blocks[currentBlock]->SetActive(true);
  if (Prew) Prew->interactable = currentBlock != 0;
  if (Forw) Forw->interactable = currentBlock + 1 != pages;
}

void MenuController::SetLook(int level, const std::string& sprite) {
  // Levels without a button are ignored, so callers may pass a number outside the list.
  if (level < 1 || level > static_cast<int>(lvl_buttons.size())) return;
  LvlButton* button = lvl_buttons[level - 1].Get();
  if (!button) return;
  if (auto* image = button->GetObject().GetComponent<ImageWidget>()) image->sprite = sprite;
}

// Paints in layers, where a later SetLook replaces an earlier one: completed levels, then levels
// opened by video, then the highest level.
void MenuController::OpenLevels() {
  ADManager::instance().ShowYS();
  // The highest level itself is not counted as completed: at 5, levels 1 to 4 get the completed
  // look.
  const int completed = openAllLevels ? CountLevels : StaticData::HigestLevel - 1;
  for (int level = 1; level <= completed; ++level) SetLook(level, lvl_completed);
  for (int level = 1; level <= static_cast<int>(lvl_buttons.size()); ++level) {
    // Locked levels can be pressed too; LvlButton::EntryCheck decides whether a press starts
    // anything.
    if (LvlButton* button = lvl_buttons[level - 1].Get(); button && button->btn)
      button->btn->interactable = true;
    if (IsVideoLevel(level)) SetLook(level, lvl_completed);
  }
  // Last, so the highest level keeps the opened look even if a loop above painted it as completed.
  SetLook(StaticData::HigestLevel, lvl_opened);
}

void MenuController::Show() { ADManager::instance().ShowYS(); }

void MenuController::LoadLevel(int lvl) {
  ADManager::instance().ShowPause();
  StaticData::MissionLevel = lvl;
  Loading::LoadLevel("game");
}

void MenuController::ClearData() { StaticData::Store().DeleteAll(); }

void MenuController::LevelVideo_CallBack(std::string text) {
  std::optional<int> level = ParseVideoLevel(text);
  // Text that does not parse as a level changes nothing and the menu stays open.
  if (!level) return;
  StaticData::MissionLevel = *level;
  // Marked before the load is requested, so the level is already recorded when the scene changes.
  SetVideoLevel(*level);
  Loading::LoadLevel("game");
}

}  // namespace wh
