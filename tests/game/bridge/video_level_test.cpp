/*
 * Checks that ParseVideoLevel accepts only a whole number from 1 to 30 and answers other text with
 * nullopt and one log line.
 */
#include "game/bridge/video_level.h"

#include "../game_test.h"

namespace wh::testing {
namespace {

using VideoLevel = GameTest;

TEST_F(VideoLevel, AcceptsOnlyTheMissionLevels) {
  EXPECT_EQ(ParseVideoLevel("1"), 1);
  EXPECT_EQ(ParseVideoLevel("17"), 17);
  EXPECT_EQ(ParseVideoLevel("30"), 30);
  EXPECT_TRUE(LogLines().empty());
  for (const char* bad : {"0", "31", "-3", "", "abc", "17a", "1.5", " 7", "99999999999"}) {
    // Counted anew for each text, so every refusal must log exactly one line.
    size_t before = LogLines().size();
    EXPECT_EQ(ParseVideoLevel(bad), std::nullopt) << bad;
    ASSERT_EQ(LogLines().size(), before + 1) << bad;
    EXPECT_EQ(LogLines().back(),
              "LevelVideo_CallBack: \"" + std::string(bad) + "\" is not a level 1..30, ignored");
  }
}

}  // namespace
}  // namespace wh::testing
