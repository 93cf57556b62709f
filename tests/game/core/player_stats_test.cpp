/*
 * Exercises PlayerStats, which holds a current value and a maximum for six stats and announces
 * writes through OnValueChanged. The fixture subscribes once and appends the announcements to a
 * list, so most tests compare both the stored values and the exact sequence of reports. Writes go
 * through SetCurrentValue, AddValue, the step methods or the indexer; all of them clamp, but the
 * indexer stays silent for some stats. The last test covers the JSON form of the same two tables.
 */
#include "game/core/player_stats.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/core/type_registry.h"

namespace wh::testing {
namespace {

using Report = std::pair<StatType, int>;

// Stats full at 100 (armor 5), with every report recorded.
class PlayerStatsTest : public ::testing::Test {
 protected:
  PlayerStatsTest() {
    stats.OnValueChanged.Subscribe([this](StatType type, int value) { reports.emplace_back(type, value); });
  }
  // The arguments run health, hunger, energy, damage, armor, regenHp, so damage is full at 20 and
  // regenHp at 7. The clamping tests below rely on these numbers.
  PlayerStats stats{100, 100, 100, 20, 5, 7};
  std::vector<Report> reports;
};

// With no separate starting values given, the one number per stat serves as both current value and
// maximum, whichever constructor is used.
TEST(PlayerStatsConstruction, BothFormsStartEveryStatFull) {
  PlayerStats listed(110, 120, 130, 15, 2, 5);
  PlayerStats table(StatTable{{StatType::health, 110},
                              {StatType::hunger, 120},
                              {StatType::energy, 130},
                              {StatType::damage, 15},
                              {StatType::armor, 2},
                              {StatType::regenHp, 5}});
  const std::pair<StatType, int> want[] = {{StatType::health, 110}, {StatType::hunger, 120},
                                           {StatType::energy, 130}, {StatType::damage, 15},
                                           {StatType::armor, 2},    {StatType::regenHp, 5}};
  for (auto [type, value] : want) {
    for (const PlayerStats* s : {&listed, &table}) {
      EXPECT_EQ(s->GetCurrentValue(type), value);
      EXPECT_EQ(s->GetMaxValue(type), value);
      EXPECT_EQ((*s)[type], value);
    }
  }
}

// Reports carry the value after clamping, not the requested one: hunger 3 - 5 = -2 is reported as
// 0, and energy 90 + 100 = 190 as 100. The last write leaves energy at 100 and is still reported,
// so a listener cannot take a report as proof of a change.
TEST_F(PlayerStatsTest, WritesClampToZeroAndTheMaximumAndReportTheStoredValue) {
  stats.SetCurrentValue(StatType::hunger, 3);
  stats.AddValue(StatType::hunger, -5);
  stats.SetCurrentValue(StatType::energy, 90);
  stats.AddValue(StatType::energy, 100);
  stats.AddValue(StatType::energy, 5);
  EXPECT_EQ(stats.GetCurrentValue(StatType::hunger), 0);
  EXPECT_EQ(stats.GetCurrentValue(StatType::energy), 100);
  EXPECT_EQ(reports, (std::vector<Report>{{StatType::hunger, 3},
                                          {StatType::hunger, 0},
                                          {StatType::energy, 90},
                                          {StatType::energy, 100},
                                          {StatType::energy, 100}}));
}

TEST_F(PlayerStatsTest, IncrimentAndDecrimentStopAtTheEndsAndStillReport) {
  stats.SetCurrentValue(StatType::health, 0);
  stats.Decriment(StatType::health);
  stats.Incriment(StatType::health);
  stats.Incriment(StatType::armor);  // full at 5
  EXPECT_EQ(stats.GetCurrentValue(StatType::health), 1);
  EXPECT_EQ(stats.GetCurrentValue(StatType::armor), 5);
  EXPECT_EQ(reports,
            (std::vector<Report>{
                {StatType::health, 0}, {StatType::health, 0}, {StatType::health, 1}, {StatType::armor, 5}}));
}

// Writing through the indexer clamps like the other writes, for example damage 99 to 20 and
// regenHp -1 to 0. Only health, hunger and energy reach the subscribers, so code that must be told
// about armor, damage or regenHp has to use another write method.
TEST_F(PlayerStatsTest, TheIndexerReportsOnlyTheStatsThatDrain) {
  stats[StatType::health] = -7;
  stats[StatType::hunger] = 500;
  stats[StatType::energy] = 40;
  stats[StatType::armor] = 3;
  stats[StatType::damage] = 99;
  stats[StatType::regenHp] = -1;
  EXPECT_EQ(stats[StatType::health], 0);
  EXPECT_EQ(stats[StatType::hunger], 100);
  EXPECT_EQ(stats[StatType::armor], 3);
  EXPECT_EQ(stats[StatType::damage], 20);
  EXPECT_EQ(stats[StatType::regenHp], 0);
  EXPECT_EQ(reports,
            (std::vector<Report>{{StatType::health, 0}, {StatType::hunger, 100}, {StatType::energy, 40}}));
}

// The same three stats that are silent through the indexer do report here: armor gives 5 - 2 = 3
// and regenHp 7 - 1 = 6.
TEST_F(PlayerStatsTest, OtherOperationsReportEveryStat) {
  stats.SetCurrentValue(StatType::damage, 4);
  stats.AddValue(StatType::armor, -2);
  stats.Decriment(StatType::regenHp);
  EXPECT_EQ(reports,
            (std::vector<Report>{{StatType::damage, 4}, {StatType::armor, 3}, {StatType::regenHp, 6}}));
}

// SetMaxValue neither touches the current value nor reports, so health can stand at 100 above a
// maximum of 80 for a while.
TEST_F(PlayerStatsTest, ANewMaximumClampsOnlyAtTheNextWrite) {
  stats.SetMaxValue(StatType::health, 120);
  EXPECT_EQ(stats.GetCurrentValue(StatType::health), 100);
  stats.SetMaxValue(StatType::health, 80);
  EXPECT_EQ(stats.GetCurrentValue(StatType::health), 100);
  EXPECT_EQ(stats.GetMaxValue(StatType::health), 80);
  EXPECT_TRUE(reports.empty());
  // Adding zero is enough to bring the value back in range, since the clamp is applied to the sum
  // 100 + 0 and gives 80.
  stats.AddValue(StatType::health, 0);
  EXPECT_EQ(stats.GetCurrentValue(StatType::health), 80);
  EXPECT_EQ(reports, (std::vector<Report>{{StatType::health, 80}}));
}

// Energy starts at 100, so adding INT32_MAX passes the int range before the clamp can act. Plain
// int addition here would be undefined behaviour.
TEST_F(PlayerStatsTest, LargeAmountsDoNotOverflow) {
  stats.AddValue(StatType::energy, INT32_MAX);
  EXPECT_EQ(stats.GetCurrentValue(StatType::energy), 100);
  stats.AddValue(StatType::energy, INT32_MIN);
  EXPECT_EQ(stats.GetCurrentValue(StatType::energy), 0);
}

TEST_F(PlayerStatsTest, SubscribersRunInOrderAndCanLeave) {
  std::vector<int> order;
  SubscriptionId first = stats.OnValueChanged.Subscribe([&](StatType, int) { order.push_back(1); });
  stats.OnValueChanged.Subscribe([&](StatType, int) { order.push_back(2); });
  stats.Incriment(StatType::hunger);
  // Removing the first subscriber leaves the second in place, so the second step adds only a 2.
  stats.OnValueChanged.Unsubscribe(first);
  stats.Incriment(StatType::hunger);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 2}));
}

TEST(PlayerStatsFields, TablesReadAndWriteByStatName) {
  PlayerStats stats(100, 90, 120, 15, 1, 5);
  stats.SetCurrentValue(StatType::hunger, 42);
  Json json = FieldTraits<PlayerStats>::ToJson(stats);
  EXPECT_EQ(json["current_values"]["hunger"], 42);
  EXPECT_EQ(json["max_values"]["energy"], 120);
  EXPECT_EQ(json["max_values"]["regenHp"], 5);
  // FromJson requires a resolver for object references. The stat tables hold only numbers, so one
  // that does nothing will do.
  struct NoRefs : RefResolver {
    void Resolve(const std::string&, std::function<void(Object&)>) override {}
  } no_refs;
  // Loading merges into the existing tables, and a name that is not a stat throws FieldError
  // instead of being skipped.
  FieldTraits<PlayerStats>::FromJson(Json::parse(R"({"current_values": {"health": 7}})"), stats, no_refs);
  EXPECT_EQ(stats.GetCurrentValue(StatType::health), 7);
  EXPECT_EQ(stats.GetCurrentValue(StatType::hunger), 42) << "entries not named stay";
  EXPECT_THROW(
      FieldTraits<PlayerStats>::FromJson(Json::parse(R"({"current_values": {"speed": 1}})"), stats, no_refs),
      FieldError);
}

}  // namespace
}  // namespace wh::testing
