/*
 * Checks that RND::FlipCoin draws one number from the engine's generator per call, logs it, and
 * returns whether it is above one half.
 */
#include "game/core/rnd.h"

#include <string>

#include "../game_test.h"

namespace wh::testing {
namespace {

using CoinTest = GameTest;

TEST_F(CoinTest, EveryFlipLogsItsNumberAndIsTrueAboveOneHalf) {
  int heads = 0;
  for (int i = 0; i < 200; ++i) {
    bool result = RND::FlipCoin();
    std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), static_cast<size_t>(i + 1));
    float drawn = std::stof(lines.back());
    EXPECT_GE(drawn, 0.0f);
    EXPECT_LE(drawn, 1.0f);
    EXPECT_EQ(result, drawn > 0.5f) << lines.back();
    heads += result;
  }
  // The bounds are wide around the expected 100 heads, so they catch only a lopsided coin.
  EXPECT_GT(heads, 60);
  EXPECT_LT(heads, 140);
}

TEST_F(CoinTest, DrawsFromTheEnginesSeededGenerator) {
  // An equal seed gives equal draws only while nothing else consumes numbers in between.
  Random same(kSeed);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(RND::FlipCoin(), same.Value() > 0.5f);
}

}  // namespace
}  // namespace wh::testing
