// The level select of the real menu scene: its pages and buttons, the paging controls, the looks of
// completed and open levels, the entry check, and the host's video unlock of a level.
#include "game/menu/menu_controller.h"

#include <string>
#include <vector>

#include "engine/ui/image_widget.h"
#include "engine/ui/text_widget.h"
#include "game/ui/sounder.h"
#include "menu_fixture.h"

namespace wh::testing {
namespace {

// Finds and presses the controls of the menu by their scene paths. Levels count from 1 but the
// button list and currentBlock from 0, and the helpers convert between them.
class MenuControllerTest : public MenuSceneTest {
 protected:
  MenuController& Menu() { return *Find("MenuController").GetComponent<MenuController>(); }
  std::string Look(int level) {
    // at() throws for a level without a button instead of reading past the list.
    return Menu().lvl_buttons.at(level - 1)->GetObject().GetComponent<ImageWidget>()->sprite;
  }
  // The path of the button of `level` on its page.
  static std::string LevelButton(int level) {
    // Level 10 gives 9 / 10 + 1 = 1 and so Block_1; level 11 gives 10 / 10 + 1 = 2 and so Block_2.
    return "LevelSelect/Levels/Block_" + std::to_string((level - 1) / 10 + 1) + "/" + std::to_string(level);
  }
  // A failed ASSERT leaves only this helper; the calling test goes on to its next line.
  void OpenLevelSelect() { ASSERT_TRUE(Click("Menu/Play")); }
  // Shows the page of `level`.
  void ShowPageOf(int level) {
    while (Menu().currentBlock != (level - 1) / 10) ASSERT_TRUE(Click("LevelSelect/Forw"));
  }
};

TEST_F(MenuControllerTest, ThirtyButtonsInThreePagesOfTenWithPagingThatStopsAtTheEnds) {
  LoadMenu();
  MenuController& menu = Menu();
  ASSERT_EQ(menu.lvl_buttons.size(), 30u);
  ASSERT_EQ(menu.Blocks.size(), 3u) << "no fourth, empty page after level 30";
  for (int page = 0; page < 3; ++page) {
    Object& block = *menu.Blocks[page];
    EXPECT_EQ(block.Name(), "Block_" + std::to_string(page + 1));
    EXPECT_EQ(block.ActiveSelf(), page == 0);
    ASSERT_EQ(block.ChildCount(), 10u);
    for (int i = 0; i < 10; ++i) {
      const int level = page * 10 + i + 1;
      LvlButton& button = *block.Child(i).GetComponent<LvlButton>();
      // The button reached through the page and the one in the list have to be the same object;
      // fifth on the third page is 2 * 10 + 4 + 1 = 25.
      EXPECT_EQ(&button, menu.lvl_buttons[level - 1].Get());
      EXPECT_EQ(button.lvl, level);
      EXPECT_EQ(button.GetObject().Name(), std::to_string(level));
      EXPECT_EQ(button.lvlText->text, std::to_string(level));
    }
  }
  EXPECT_EQ(menu.Spacing, 40.0f);
  EXPECT_EQ(menu.Levels->GetObject().GetComponent<GridLayoutGroup>()->padding.left, 20);

  OpenLevelSelect();
  EXPECT_FALSE(menu.Prew->interactable);
  // Click gives false for a button that is not interactable.
  EXPECT_FALSE(Click("LevelSelect/Prew"));
  EXPECT_TRUE(Click("LevelSelect/Forw"));
  EXPECT_TRUE(Click("LevelSelect/Forw"));
  EXPECT_EQ(menu.currentBlock, 2);
  EXPECT_FALSE(menu.Forw->interactable);
  EXPECT_TRUE(menu.Prew->interactable);
  EXPECT_TRUE(menu.Blocks[2]->ActiveSelf());
  EXPECT_FALSE(menu.Blocks[0]->ActiveSelf() || menu.Blocks[1]->ActiveSelf());
  // True only says that the press landed: level 25 is locked, and its button answers with the log
  // line below instead of starting it.
  EXPECT_TRUE(Click(LevelButton(25)));
  EXPECT_TRUE(log->Contains("nonono"));

  // A direct call past the first page wraps round instead of picking a page before it.
  menu.Swipe(1);
  // The paging buttons stop at the ends, but Swipe itself wraps: from page 2 one step forward
  // gives 0, and from 0 one step back gives 2.
  EXPECT_EQ(menu.currentBlock, 0);
  menu.Swipe(-1);
  EXPECT_EQ(menu.currentBlock, 2);
  EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
}

TEST_F(MenuControllerTest, OpeningTheLevelsMarksCompletedOpenAndVideoLevels) {
  StaticData::Init();
  // 12 is the next level to play, so 1 to 11 count as completed and 12 as open.
  StaticData::HigestLevel = 12;
  prefs->SetInt("Level17", 1);
  prefs->SetInt("Level30", 1);
  prefs->SetInt("Level20", 2);  // only 1 opens a level
  LoadMenu();
  // Read before the level select opens and marks the levels, so this is the look that a locked
  // level keeps.
  const std::string locked = Look(1);
  OpenLevelSelect();
  EXPECT_EQ(HostMethods().back(), "ShowYS");
  for (int level = 1; level <= 30; ++level) {
    // A stored 1 gives the completed look even far above the highest level, as for 17 and 30,
    // while 20 with its 2 stays locked.
    std::string expected = level <= 11 || level == 17 || level == 30 ? Menu().lvl_completed
                           : level == 12                             ? Menu().lvl_opened
                                                                     : locked;
    EXPECT_EQ(Look(level), expected) << "level " << level;
    // Locked levels can be pressed too; the refusal comes with the press.
    EXPECT_TRUE(Menu().lvl_buttons[level - 1]->btn->interactable);
  }
}

TEST_F(MenuControllerTest, AFreshStoreOffersLevelOneOnly) {
  LoadMenu();
  OpenLevelSelect();
  EXPECT_EQ(Look(1), Menu().lvl_opened);
  EXPECT_TRUE(Click(LevelButton(2)));
  EXPECT_TRUE(log->Contains("nonono"));
  EXPECT_FALSE(Find("LoadingScreen").ActiveSelf());
  // A scene change takes effect in a frame, so one is run to show that none is waiting.
  engine.RunFrame(kFrame);
  EXPECT_EQ(Scene(), "menu");

  // Set to a value that no level has, so the 1 below must come from the press.
  StaticData::MissionLevel = 0;
  EXPECT_TRUE(Click(LevelButton(1)));
  EXPECT_TRUE(log->Contains("yiguoguan"));
  EXPECT_EQ(StaticData::MissionLevel, 1);
  EXPECT_EQ(HostMethods().back(), "ShowPause");
  // The loading screen is up at once, while the scene itself changes in the next frame.
  EXPECT_TRUE(Find("LoadingScreen").ActiveSelf());
  engine.RunFrame(kFrame);
  EXPECT_EQ(Scene(), "game");
  EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
}

TEST_F(MenuControllerTest, TheHostsVideoUnlockAcceptsOnlyALevelNumber) {
  LoadMenu();
  // The whole text must be a number from 1 to 30: these cases cover both ends, a sign, a trailing
  // letter, a leading blank and a number too large for 64 bits.
  for (const char* bad : {"", "0", "31", "-3", "17x", " 17", "abc", "99999999999999999999"}) {
    engine.PostHostMessage("MenuController", "LevelVideo_CallBack", bad);
    engine.RunFrame(kFrame);
    EXPECT_EQ(Scene(), "menu") << '"' << bad << '"';
  }
  // rfind from position 0 returns 0 only for a key that starts with "Level", so this shows that no
  // refused message stored an unlock.
  for (const auto& [key, value] : prefs->All()) EXPECT_NE(key.rfind("Level", 0), 0u) << key;
  EXPECT_EQ(StaticData::MissionLevel, 1);

  const size_t calls = HostMethods().size();
  engine.PostHostMessage("MenuController", "LevelVideo_CallBack", "17");
  // The first frame delivers the message, the second gives the scene change its turn.
  engine.RunFrame(kFrame);
  engine.RunFrame(kFrame);
  EXPECT_EQ(Scene(), "game");
  EXPECT_EQ(StaticData::MissionLevel, 17);
  EXPECT_EQ(prefs->GetInt("Level17"), 1);
  EXPECT_EQ(HostMethods().size(), calls)
      << "no advertisement before a level the player paid for with a video";

  // Back in the menu the level is open, looks completed and starts without the pause advertisement.
  engine.LoadSceneNow("menu");
  OpenLevelSelect();
  EXPECT_EQ(Look(17), Menu().lvl_completed);
  // The helper only pages forward, which is enough from the first page; level 17 is on the second.
  ShowPageOf(17);
  const size_t before = HostMethods().size();
  // Put back to 1 so that the 17 below must come from this press and not from the message above.
  StaticData::MissionLevel = 1;
  EXPECT_TRUE(Click(LevelButton(17)));
  EXPECT_EQ(StaticData::MissionLevel, 17);
  // A level opened by progress logs this line when it starts; one unlocked by video must not take
  // that path.
  EXPECT_FALSE(log->Contains("yiguoguan"));
  EXPECT_EQ(HostMethods().size(), before);
  engine.RunFrame(kFrame);
  EXPECT_EQ(Scene(), "game");
}

TEST_F(MenuControllerTest, TheStartScreenShowsOncePerRunAndEveryButtonClicks) {
  engine.LoadSceneNow("menu");
  EXPECT_TRUE(StaticData::Audio.contains("BtnDown")) << "the sound router's clips are there from the menu on";
  // Click also gives false when something else lies over the button.
  EXPECT_FALSE(Click("Menu/Play")) << "covered by the start screen";
  ASSERT_TRUE(Click("StartScreen/Play"));
  EXPECT_EQ(HostMethods().back(), "ShowStartGame");
  EXPECT_TRUE(Sounder::Instance->IsPlaying("BtnDown"));
  EXPECT_TRUE(Click("Menu/Play"));

  engine.LoadSceneNow("menu");
  EXPECT_FALSE(Find("StartScreen").ActiveSelf()) << "a menu that a level returns to";

  // Every control of the menu, the level buttons' template included, plays the click.
  std::vector<std::string> silent;
  for (Button* button : engine.FindComponents<Button>(true)) {
    bool clicks = false;
    for (const UiBinding& b : button->click_bindings) {
      // The target is tested first, since a binding may have none; one matching binding among
      // several is enough.
      clicks |= b.target && b.target->Name() == "Sounder" && b.method == "PlayButtonSound";
    }
    if (!clicks) silent.push_back(button->GetObject().Path());
  }
  // Collecting the paths makes a failure name the silent buttons together instead of stopping at
  // the first.
  EXPECT_EQ(silent, std::vector<std::string>{});
}

}  // namespace
}  // namespace wh::testing
