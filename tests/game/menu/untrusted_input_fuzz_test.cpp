// A fuzz driver of our own for what comes from outside: the downloaded game list and banner picture, and
// the host's messages to the menu. Seeded, with a fixed number of rounds so that it runs in bounded time
// in every test run, the sanitizer build included; each round checks what must hold for any input.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "game/bridge/video_level.h"
#include "game/menu/banner_picture.h"
#include "game/menu/cross_game.h"
#include "menu_fixture.h"
#include "png_bytes.h"

namespace wh::testing {
namespace {

// Generates hostile-looking text and damaged picture bytes, and checks after each round what must
// hold whatever was generated. Each test makes its own generator with a fixed seed, so a failing
// round comes back when the test runs again. The two text parsers and the banner decoder are
// called directly, while host messages go through the engine into a running menu scene. Refusing
// an input is a valid result; the checks apply to what was accepted.
class Fuzz {
 public:
  explicit Fuzz(uint32_t seed) : random_(seed) {}

  // Gives 0 to n - 1. `n` must be at least 1, since the distribution needs an upper bound not
  // below its lower one.
  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  // Text built from pieces the parsers care about, and raw bytes.
  std::string Text(int max_pieces) {
    // The numbers sit around the limits: 30 is the highest level accepted below, 31 the next one,
    // and twenty nines do not fit in 64 bits. Pieces are joined without separators, so "1" and
    // "17" can also become 117.
    static const std::vector<std::string> pieces = {"https://",
                                                    "http://",
                                                    "HTTP://",
                                                    "ftp://",
                                                    "a.test/",
                                                    "p.png",
                                                    "com.",
                                                    "game",
                                                    "_",
                                                    "1",
                                                    "..",
                                                    ";",
                                                    ",",
                                                    "\r",
                                                    "\n",
                                                    "\r\n",
                                                    " ",
                                                    "\t",
                                                    "é",
                                                    "\x00",
                                                    "\x7f",
                                                    "-",
                                                    "17",
                                                    "30",
                                                    "31",
                                                    "0",
                                                    "-1",
                                                    "+5",
                                                    "99999999999999999999"};
    std::string out;
    // The + 1 lets max_pieces itself be drawn; a count of 0 gives the empty text.
    const int count = Below(max_pieces + 1);
    for (int i = 0; i < count; ++i) {
      // About one piece in four is a single raw byte, which can be a NUL or part of a broken UTF-8
      // sequence.
      if (Below(4) == 0) {
        out.push_back(static_cast<char>(Below(256)));
      } else {
        out += pieces[Below(static_cast<int>(pieces.size()))];
      }
    }
    return out;
  }
  // `bytes` with a few bytes changed, cut or repeated.
  std::string Mutate(std::string bytes) {
    const int edits = 1 + Below(8);
    // A cut at position 0 empties the string, and the loop must stop there because Below(0) has no
    // valid range.
    for (int i = 0; i < edits && !bytes.empty(); ++i) {
      const size_t at = static_cast<size_t>(Below(static_cast<int>(bytes.size())));
      switch (Below(3)) {
        case 0:
          bytes[at] = static_cast<char>(Below(256));
          break;
        case 1:
          bytes.resize(at);
          break;
        default:
          // Repeats up to 63 bytes in place. substr stops at the end of the string and returns a
          // copy, so inserting into its own source works.
          bytes.insert(at, bytes.substr(at, static_cast<size_t>(Below(64))));
          break;
      }
    }
    return bytes;
  }

 private:
  std::mt19937 random_;
};

TEST(UntrustedInputFuzz, TheGameListKeepsOnlyValidGames) {
  Fuzz fuzz(11);
  for (int round = 0; round < 20000; ++round) {
    // Up to 40 pieces leave room for several lines and fields in one text.
    const std::string text = fuzz.Text(40);
    for (const CrossGame& game : ParseGameList(text)) {
      ASSERT_TRUE(IsWebAddress(game.img)) << text;
      ASSERT_TRUE(IsAndroidPackageName(game.bundle)) << text;
    }
  }
}

TEST(UntrustedInputFuzz, AVideoLevelIsALevelNumberOrNothing) {
  Fuzz fuzz(12);
  for (int round = 0; round < 20000; ++round) {
    const std::string text = fuzz.Text(3);
    if (std::optional<int> level = ParseVideoLevel(text)) {
      ASSERT_GE(*level, 1) << text;
      ASSERT_LE(*level, 30) << text;
      // The digits are checked before stoll runs, because stoll itself skips leading blanks and
      // takes a sign: " +5" would read as 5.
      ASSERT_TRUE(std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
          << "only plain decimal digits: " << text;
      // Compares values, not spelling, so leading zeros are allowed: "017" may give 17.
      ASSERT_EQ(std::stoll(text), *level) << text;
    }
  }
}

TEST(UntrustedInputFuzz, ABrokenBannerPictureNeverDecodesPastItsBox) {
  Fuzz fuzz(13);
  const std::string good = Png(96, 48);
  for (int round = 0; round < 3000; ++round) {
    // Mutate works on its own copy, so each round damages the same good picture afresh and the
    // edits do not pile up.
    std::shared_ptr<const UiPicture> picture = DecodeBanner(fuzz.Mutate(good));
    if (!picture) continue;
    ASSERT_LE(picture->width, kBannerWidth);
    ASSERT_LE(picture->height, kBannerHeight);
    // Four bytes per pixel with no row padding: 96 x 48 pixels would be 18432 bytes. A shorter
    // buffer would be read past its end by code that trusts width and height.
    ASSERT_EQ(picture->rgba.size(), static_cast<size_t>(picture->width) * picture->height * 4);
  }
}

// Adds nothing to the menu fixture but a suite name of its own.
class HostMessageFuzz : public MenuSceneTest {};

TEST_F(HostMessageFuzz, AnyMessageToTheMenuLeavesTheProgressSound) {
  struct Receiver {
    const char* object;
    const char* method;
  };
  // The last two pairs name a method and an object meant to be unknown; such messages have to be
  // ignored without an error line, as the end of the test checks.
  const Receiver receivers[] = {{"MenuController", "LevelVideo_CallBack"},
                                {"Email", "setEmail"},
                                {"Policy", "setPolicy"},
                                {"MoreGame", "setMoreGame"},
                                {"Zhuxiao", "setZhuxiao"},
                                {"ShowADManager", "RewardCallBack"},
                                {"MenuController", "NoSuchMethod"},
                                {"NoSuchObject", "setEmail"}};
  Fuzz fuzz(14);
  LoadMenu();
  for (int round = 0; round < 1500; ++round) {
    const Receiver& r = receivers[fuzz.Below(static_cast<int>(std::size(receivers)))];
    engine.PostHostMessage(r.object, r.method, fuzz.Text(4));
    // The frame gives the message time to act before the progress is checked.
    engine.RunFrame(kFrame);
    ASSERT_GE(StaticData::MissionLevel, 0);
    ASSERT_LE(StaticData::MissionLevel, 30);
    if (Scene() != "menu") LoadMenu();  // a valid level number started a level
  }
  for (const auto& [key, value] : prefs->All()) {
    if (key.rfind("Level", 0) != 0) continue;
    const int level = std::stoi(key.substr(5));
    // Building the key again from its number catches odd spellings: stoi reads 7 from "Level07"
    // and from "Level7x", but neither equals "Level7".
    EXPECT_TRUE(level >= 1 && level <= 30 && key == "Level" + std::to_string(level)) << key;
  }
  EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
}

}  // namespace
}  // namespace wh::testing
