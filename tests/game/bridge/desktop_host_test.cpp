// The desktop host with the real menu: its answers to the menu items, the pages it opens through the
// platform's address call, the confirmation before erasing the saves, exit, and the stand-in video.
#include "game/bridge/desktop_host.h"

#include <string>
#include <vector>

#include "../menu/menu_fixture.h"
#include "engine/ui/text_widget.h"
#include "game/bridge/ad_manager.h"

namespace wh::testing {
namespace {

// Runs the menu with a DesktopHost as the engine's host and collects the addresses it asks the
// platform to open, so no browser or mail program starts.
class DesktopHostTest : public MenuSceneTest {
 protected:
  DesktopHostTest() {
    // Must come before LoadMenu: the items send their requests as the menu opens, and they go to
    // whichever host is set at that moment.
    engine.SetHost(std::make_unique<DesktopHost>(engine));
    engine.SetUrlOpener([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
    LoadMenu();
    engine.RunFrame(kFrame);  // the answers to the items' requests arrive
  }
  bool Shown(const std::string& path) {
    Object* object = engine.FindPath(path);
    // False for a path that does not exist as well as for an object hidden by itself or by a
    // parent.
    return object && object->ActiveInHierarchy();
  }

  std::vector<std::string> opened;
};

TEST_F(DesktopHostTest, TheMenuItemsAreAnsweredAndTheirPagesOpenThroughThePlatform) {
  EXPECT_EQ(Find("Menu/Email").GetComponent<TextWidget>()->text, "客服邮箱：support@wildhorn.example");
  for (const char* item : {"Menu/MoreGame", "Menu/Policy", "Menu/Zhuxiao"}) EXPECT_TRUE(Shown(item)) << item;
  ASSERT_TRUE(Click("Menu/Policy"));
  ASSERT_TRUE(Click("Menu/MoreGame"));
  EXPECT_EQ(opened,
            (std::vector<std::string>{"https://wildhorn.example/privacy", "https://wildhorn.example/games"}));
  ADManager::instance().ShowYS();
  EXPECT_TRUE(log->Contains("desktop host: no advertisement on the desktop (ShowYS)"));
}

TEST_F(DesktopHostTest, AccountDeletionErasesTheSavesOnlyOnceConfirmed) {
  // Both values differ from those of a first start, 200 and 1, so the reset checked below cannot
  // pass by chance.
  StaticData::GoldCurrent = 5000;
  StaticData::HigestLevel = 9;
  StaticData::Save();
  // Written straight to the store, to show that the erasure covers more than the two StaticData
  // values set above.
  prefs->SetInt("Level17", 1);
  ASSERT_TRUE(Click("Menu/Zhuxiao"));
  ASSERT_TRUE(Shown("DesktopHost/Screens/Confirm"));
  EXPECT_FALSE(Click("Menu/Play")) << "the question covers the menu";
  // Contact leaves the question open; the click on No that follows depends on it.
  ASSERT_TRUE(Click("DesktopHost/Screens/Confirm/Contact"));
  EXPECT_EQ(opened, std::vector<std::string>{"mailto:support@wildhorn.example"});
  ASSERT_TRUE(Click("DesktopHost/Screens/Confirm/No"));
  EXPECT_FALSE(Shown("DesktopHost/Screens/Confirm"));
  EXPECT_EQ(prefs->GetInt("GoldCurrent"), 5000);

  ASSERT_TRUE(Click("Menu/Zhuxiao"));
  ASSERT_TRUE(Click("DesktopHost/Screens/Confirm/Yes"));
  // The store is emptied by the click itself, before the next frame reopens the menu.
  EXPECT_FALSE(prefs->HasKey("Level17"));
  engine.RunFrame(kFrame);  // the menu opens afresh, as on a first start
  EXPECT_EQ(Scene(), "menu");
  EXPECT_TRUE(Shown("StartScreen"));
  // The values in memory must be reset along with the store, or the next Save would write the old
  // 5000 back.
  EXPECT_EQ(StaticData::GoldCurrent, 200);
  EXPECT_EQ(StaticData::HigestLevel, 1);
  EXPECT_EQ(prefs->GetInt("GoldCurrent"), 200);
  EXPECT_EQ(prefs->GetInt("HigestLevel"), 1);
  EXPECT_FALSE(prefs->HasKey("Level17"));
}

TEST_F(DesktopHostTest, DataClearingAsksTooAndExitQuits) {
  ADManager::instance().CleanPackageData();
  ASSERT_TRUE(Shown("DesktopHost/Screens/Confirm"));
  // The same window serves both questions, but the contact button belongs to account deletion
  // only.
  EXPECT_FALSE(Shown("DesktopHost/Screens/Confirm/Contact"));
  ASSERT_TRUE(Click("DesktopHost/Screens/Confirm/No"));
  EXPECT_FALSE(engine.QuitRequested());
  ASSERT_TRUE(Click("Menu/Exit"));
  EXPECT_TRUE(engine.QuitRequested());
}

TEST_F(DesktopHostTest, TheStandInVideoRewardsOnceAfterItsSecondsEvenWhilePaused) {
  int rewarded = 0;
  // With game time stopped, the video can end only if it counts real frame time.
  engine.GetTime().time_scale = 0;
  ADManager::instance().SetAction([&] { ++rewarded; });
  ADManager::instance().SetAction([&] { ++rewarded; });  // a second request while the first plays
  engine.RunFrame(kFrame);
  ASSERT_TRUE(Shown("DesktopHost/Screens/Video"));
  EXPECT_FALSE(Click("Menu/Play")) << "the video covers the game";
  // With the frame above, 29 frames have run and the video is still playing; four more take it
  // past its end. The exact frame is left open.
  for (int i = 0; i < 28; ++i) engine.RunFrame(kFrame);
  EXPECT_EQ(rewarded, 0);
  for (int i = 0; i < 4; ++i) engine.RunFrame(kFrame);
  EXPECT_FALSE(Shown("DesktopHost/Screens/Video"));
  EXPECT_EQ(rewarded, 2) << "both pending rewards run on the one report";
  engine.LoadScene("game");
  engine.RunFrame(kFrame);
  EXPECT_TRUE(Shown("DesktopHost/Screens")) << "kept across scene loads";
}

}  // namespace
}  // namespace wh::testing
