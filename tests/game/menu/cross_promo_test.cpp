// The cross promotion: the untrusted game list, the banner from list to picture to store page through a
// stand-in for the network, and the store links.
#include <map>
#include <string>
#include <vector>

#include "engine/net/downloads.h"
#include "engine/ui/canvas.h"
#include "game/menu/banner_picture.h"
#include "game/menu/cross_promo_banner.h"
#include "game/menu/url_button.h"
#include "menu_fixture.h"
#include "png_bytes.h"

namespace wh::testing {
namespace {

TEST(GameListTest, LinesAndFieldsAsTheListWritesThem) {
  // Semicolons and commas both separate fields, a missing third field gives an empty identifier,
  // and the CRLF endings and blank lines add no games.
  std::vector<CrossGame> games = ParseGameList(
      "https://a.test/1.png;com.first.game\r\n\r\nhttp://a.test/2.png,com.second.game,ios42\r\n\r\n");
  ASSERT_EQ(games.size(), 2u);
  EXPECT_EQ(games[0].img, "https://a.test/1.png");
  EXPECT_EQ(games[0].bundle, "com.first.game");
  EXPECT_EQ(games[0].iosId, "");
  EXPECT_EQ(games[1].bundle, "com.second.game");
  EXPECT_EQ(games[1].iosId, "ios42");
  EXPECT_EQ(games[1].GetUrl(), "market://details?id=com.second.game");
  EXPECT_EQ(ParseGameList("https://a.test/x.png;com.a.b;1;extra;fields\nhttps://a.test/x.png;com.a.b").size(),
            2u)
      << "further fields are ignored and a game may come twice";
}

TEST(GameListTest, OnlyValidPackageNamesAndWebAddressesAreKept) {
  struct Case {
    const char* line;
    bool kept;
  };
  // The kept lines show what is tolerated: an upper-case scheme, blanks around the separator, and
  // capitals, digits and underscores inside a package name.
  const Case cases[] = {
      {"https://a.test/p.png", false},      // one field
      {"https://a.test/p.png;", false},     // empty package
      {"https://a.test/p.png;com", false},  // one part
      {"https://a.test/p.png;com..game", false},
      {"https://a.test/p.png;1com.game", false},
      {"https://a.test/p.png;com.game-x", false},
      {"https://a.test/p.png;com.game x", false},
      {"https://a.test/p.png;com.g\xc3\xa9", false},
      {"javascript:alert(1);com.a.b", false},
      {"file:///etc/passwd;com.a.b", false},
      {"ftp://a.test/p.png;com.a.b", false},
      {"https://;com.a.b", false},
      {"https:///p.png;com.a.b", false},
      {"https://a.test/p q.png;com.a.b", false},
      {"HTTPS://A.test/p.png ; com.A_1.b2", true},
      {"http://a.test/p.png,com.a.b,bad id!", true},  // a bad identifier is dropped, the game kept
  };
  // A case is a single line, so the number of games, 1 or 0, tells whether it was kept.
  for (const Case& c : cases) EXPECT_EQ(ParseGameList(c.line).size(), c.kept ? 1u : 0u) << c.line;
  EXPECT_EQ(ParseGameList("http://a.test/p.png,com.a.b,bad id!")[0].iosId, "");
  // Both parts are plain letters; it is the total of 200 + 1 + 60 = 261 characters that is too
  // long.
  EXPECT_FALSE(IsAndroidPackageName(std::string(200, 'a') + "." + std::string(60, 'b')));
  std::string many;
  // Equal lines count separately, so the 1000 lines reach the cap rather than folding into one
  // game.
  for (int i = 0; i < 1000; ++i) many += "https://a.test/p.png;com.a.b\n";
  EXPECT_EQ(ParseGameList(many).size(), kMaxCrossGames);
}

TEST(BannerPictureTest, TooLargeOrBrokenPicturesAreRefusedBeforeDecoding) {
  // 640 x 160 is scaled down on both sides: the height is halved to 80 as the width comes down to
  // kBannerWidth.
  std::shared_ptr<const UiPicture> wide = DecodeBanner(Png(640, 160));
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->width, kBannerWidth);
  EXPECT_EQ(wide->height, 80);
  // Four bytes per pixel, with no padding between rows.
  EXPECT_EQ(wide->rgba.size(), static_cast<size_t>(kBannerWidth) * 80 * 4);
  // One pixel over the side limit is enough, however small the other side is.
  EXPECT_FALSE(DecodeBanner(Png(kMaxBannerSide + 1, 4)));
  EXPECT_FALSE(DecodeBanner(""));
  EXPECT_FALSE(DecodeBanner("not a picture at all"));
  std::string truncated = Png(64, 64);
  // Half of the data still begins as a valid picture does, so the opening bytes alone cannot
  // decide.
  truncated.resize(truncated.size() / 2);
  EXPECT_FALSE(DecodeBanner(truncated));
  EXPECT_FALSE(DecodeBanner(std::string(kMaxBannerBytes + 1, '\x89')));
}

// Runs the real menu scene with its downloads answered from the pages map and its opened addresses
// recorded. A test fills pages, loads the menu, lets the banner settle and then looks at what was
// asked for, shown and opened.
class BannerTest : public MenuSceneTest {
 protected:
  BannerTest() {
    engine.AddSystem(downloads);
    engine.SetUrlOpener([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
  }
  // The download system belongs to this class and is destroyed before the inherited engine, so the
  // engine has to drop it first.
  ~BannerTest() override { engine.RemoveSystem(downloads); }

  // The network stand-in: the addresses it knows, everything else fails.
  FetchOutcome Serve(const std::string& url) {
    // The download worker calls this while the test thread may be using the same containers. The
    // outcome is built before the lock is released, so the page text is copied under it.
    std::lock_guard lock(mutex);
    asked.push_back(url);
    auto it = pages.find(url);
    return it == pages.end() ? FetchOutcome{false, "", "no such page"} : FetchOutcome{true, it->second, ""};
  }
  // Runs frames until the banner's routine has had its downloads (the worker answers at once).
  void Settle() {
    // Bounded, so a routine that never ends cannot hang the test: at most 60 frames, or 6 s of
    // engine time. Running out is not reported here; the checks that follow have to notice.
    for (int i = 0; i < 60; ++i) {
      engine.RunFrame(kFrame);
      if (!Banner().IsRoutineRunning("ShowBanner")) return;
      // Frames pass faster than real time, so the worker thread needs a moment to deliver.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  CrossPromoBanner& Banner() { return *Find("Menu/Banner").GetComponent<CrossPromoBanner>(); }
  bool CanvasShown() { return Find("Menu/Banner").GetComponent<Canvas>()->Enabled(); }

  std::mutex mutex;
  std::map<std::string, std::string> pages;
  std::vector<std::string> asked;
  std::vector<std::string> opened;
  // Declared last and therefore destroyed first, while the mutex and the maps that its fetch
  // function reaches through this still exist.
  DownloadSystem downloads{
      [this](const std::string& url, const DownloadLimits&, const std::atomic<bool>&) { return Serve(url); }};
};

const char* kList = "https://promo.wildhorn.example/hollowpeaks/android.txt";

TEST_F(BannerTest, ThePictureOfAListedGameShowsAndItsPressOpensTheStorePage) {
  // Filled before the menu loads, when no download of the banner can be reading the map yet.
  pages[kList] =
      "https://img.test/own.png;com.hollowpeaks.wildhorn\nhttps://img.test/other.png;com.other.game\n";
  pages["https://img.test/other.png"] = Png(300, 100);
  LoadMenu();
  EXPECT_FALSE(CanvasShown()) << "hidden until a picture has arrived";
  Settle();
  // The comparison is exact: the list comes first, and the picture of this game's own entry is not
  // even requested.
  EXPECT_EQ(asked, (std::vector<std::string>{kList, "https://img.test/other.png"}))
      << "this game is left out";
  ASSERT_TRUE(CanvasShown());
  EXPECT_TRUE(Find("Menu/Banner").GetComponent<ImageWidget>()->picture);
  EXPECT_EQ(Banner().bannerAppURL, "market://details?id=com.other.game");
  ASSERT_TRUE(Click("Menu/Banner"));
  EXPECT_EQ(opened, std::vector<std::string>{"market://details?id=com.other.game"});
  EXPECT_TRUE(log->Contains("OPEN market://details?id=com.other.game"));
  // The press that opens the store page also takes the banner away.
  EXPECT_FALSE(CanvasShown());
}

TEST_F(BannerTest, AFailedListOrPictureNeverShowsABanner) {
  struct Case {
    const char* list;  // nullptr: the list does not download
    std::string picture;
  };
  const Case cases[] = {{nullptr, ""},
                        {"", ""},
                        {"garbage without fields\n;;;\n", ""},
                        {"https://img.test/p.png;com.hollowpeaks.wildhorn", Png(8, 8)},  // only this game
                        {"https://img.test/p.png;com.other.game", ""},                   // no picture
                        {"https://img.test/p.png;com.other.game", "not a picture"}};
  for (const Case& c : cases) {
    {
      // From the second case on, a banner of the menu loaded before may have used the worker, so
      // the map is changed under the lock.
      std::lock_guard lock(mutex);
      pages.clear();
      // An empty list still downloads, with an empty body; only nullptr leaves its address
      // unknown. An empty picture, in contrast, is left out of the map, so its download fails.
      if (c.list) pages[kList] = c.list;
      if (!c.picture.empty()) pages["https://img.test/p.png"] = c.picture;
    }
    LoadMenu();
    Settle();
    EXPECT_FALSE(CanvasShown()) << (c.list ? c.list : "no list");
    EXPECT_EQ(Banner().bannerAppURL, "");
  }
  EXPECT_TRUE(opened.empty());
}

TEST_F(BannerTest, TheStoreLinksOpenThisGameAndThePublishersPage) {
  LoadMenu();
  ASSERT_TRUE(Click("Menu/RateUs"));
  ASSERT_TRUE(Click("Menu/FreeGames"));
  EXPECT_EQ(opened, (std::vector<std::string>{"market://details?id=com.hollowpeaks.wildhorn",
                                              "market://search?q=pub:Hollow+Peaks+Digital"}));
  // The name is the middle part of the package: com.hollowpeaks.wildhorn gives "hollowpeaks".
  EXPECT_EQ(CrossPromoBanner::GetCompanyName(), "hollowpeaks");

  URLButton& links = *Find("StoreLinks").GetComponent<URLButton>();
  // The middle part is matched with its case, so "DuneMeadows" finds no publisher, and a package
  // of two parts has no middle to look up. The search then opens with an empty name.
  for (const auto& [bundle, publisher] : std::vector<std::pair<std::string, std::string>>{
           {"com.dunemeadows.x", "Dune+Meadows"}, {"com.DuneMeadows.x", ""}, {"com.dune", ""}}) {
    links.bundle = bundle;
    // Cleared so that a name from before cannot stand in for the one that belongs to this bundle.
    links.companyName.clear();
    links.FreeGamesBtn();
    EXPECT_EQ(opened.back(), "market://search?q=pub:" + publisher) << bundle;
  }
}

}  // namespace
}  // namespace wh::testing
