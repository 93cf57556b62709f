/*
 * Checks StaticData, which keeps the player's progress in static fields and mirrors it in integer
 * preference keys. Init fills the fields from the store, or applies and saves a default profile
 * when the store is empty; Save writes all the keys back. The remaining tests set fields directly
 * and check the rules derived from them: experience thresholds, stat values, upgrade prices and
 * ally capacities. Since the fields are static, tests call Init first and then overwrite what they
 * need.
 */
#include "game/core/static_data.h"

#include <climits>
#include <optional>
#include <vector>

#include "../game_test.h"
#include "engine/audio/audio_system.h"

namespace wh::testing {
namespace {

// The 13 keys Save writes, in order.
const std::vector<std::string> kProgressKeys = {
    "GoldCurrent", "GoldTotal",  "PlayerLevel", "HigestLevel", "TutorialCompleted",
    "ChildCount",  "AllyCount",  "HealthLevel", "HungerLevel", "EnergyLevel",
    "DamageLevel", "ArmorLevel", "RegenHpLevel"};

// Gives the tests a way to fill the store before Init reads it, which is the only point at which
// stored values reach the fields.
class ProgressStore : public GameTest {
 protected:
  // Stat levels as the store's keys hold them.
  void SetAllStatLevels(int level) {
    for (const char* key :
         {"HealthLevel", "HungerLevel", "EnergyLevel", "DamageLevel", "ArmorLevel", "RegenHpLevel"}) {
      prefs->SetInt(key, level);
    }
  }
};

TEST_F(ProgressStore, FirstStartAppliesAndSavesTheDefaultProfile) {
  StaticData::Init();
  EXPECT_EQ(log->Count("Default Load"), 1u);
  EXPECT_EQ(StaticData::GoldCurrent, 200);
  EXPECT_EQ(StaticData::ExpCurrent, 0);
  EXPECT_EQ(StaticData::PlayerLevel, 1);
  EXPECT_EQ(StaticData::HigestLevel, 1);
  EXPECT_FALSE(StaticData::TutorialCompleted);
  for (StatType type : kAllStats) EXPECT_EQ(StaticData::StatLevels.at(type), 1);
  EXPECT_EQ(prefs->All().size(), kProgressKeys.size());
  for (const std::string& key : kProgressKeys) {
    auto value = prefs->Find(key);
    ASSERT_TRUE(value) << key;
    // The tutorial flag is stored as an integer too, since the check covers all 13 keys.
    EXPECT_EQ(value->type, PrefValue::Type::Int) << key;
  }
  EXPECT_EQ(prefs->GetInt("GoldCurrent"), 200);
  EXPECT_EQ(prefs->GetInt("PlayerLevel"), 1);
  EXPECT_EQ(prefs->GetInt("HealthLevel"), 1);
  // The fallback of -1 tells a stored 0 from a missing key, which the usual fallback would hide.
  EXPECT_EQ(prefs->GetInt("AllyCount", -1), 0);
  EXPECT_EQ(prefs->GetInt("ChildCount", -1), 0);
}

TEST_F(ProgressStore, LoadsAStoredProfile) {
  prefs->SetInt("GoldCurrent", 1234);
  prefs->SetInt("GoldTotal", 77);
  prefs->SetInt("PlayerLevel", 9);
  prefs->SetInt("HigestLevel", 12);
  prefs->SetInt("TutorialCompleted", 1);
  prefs->SetInt("AllyCount", 3);
  prefs->SetInt("ChildCount", 1);
  SetAllStatLevels(4);
  // One level differs from the rest, so a stat read from the wrong key would show up below.
  prefs->SetInt("ArmorLevel", 7);
  StaticData::Init();
  EXPECT_FALSE(log->Contains("Default Load"));
  EXPECT_EQ(StaticData::GoldCurrent, 1234);
  EXPECT_EQ(StaticData::ExpCurrent, 77) << "\"GoldTotal\" holds experience";
  EXPECT_EQ(StaticData::PlayerLevel, 9);
  EXPECT_EQ(StaticData::HigestLevel, 12);
  EXPECT_TRUE(StaticData::TutorialCompleted);
  EXPECT_EQ(StaticData::ally_info.AllyCount(), 3);
  EXPECT_EQ(StaticData::ally_info.ChildCount(), 1);
  EXPECT_EQ(StaticData::StatLevels.at(StatType::health), 4);
  EXPECT_EQ(StaticData::StatLevels.at(StatType::armor), 7);
}

TEST_F(ProgressStore, TutorialFlagIsSetOnlyByAStoredOne) {
  prefs->SetInt("GoldCurrent", 10);
  // Only a stored 1 counts as completed; 2 is nonzero and still reads as false.
  prefs->SetInt("TutorialCompleted", 2);
  StaticData::Init();
  EXPECT_FALSE(StaticData::TutorialCompleted);
}

// One stored key is enough to keep the default profile away. The absent levels then read as 0, not
// as the 1 a new profile gets, so the lookups must cope with level 0.
TEST_F(ProgressStore, MissingKeysReadAsZeroAndAreNotRepaired) {
  prefs->SetInt("GoldCurrent", 50);
  StaticData::Init();
  EXPECT_FALSE(log->Contains("Default Load"));
  EXPECT_EQ(StaticData::GoldCurrent, 50);
  EXPECT_EQ(StaticData::PlayerLevel, 0);
  EXPECT_EQ(StaticData::HigestLevel, 0);
  EXPECT_EQ(StaticData::StatLevels.at(StatType::energy), 0);
  EXPECT_EQ(prefs->All().size(), 1u) << "loading writes nothing back";
}

TEST_F(ProgressStore, InitRunsOncePerRun) {
  StaticData::Init();
  StaticData::GoldCurrent = 999;
  // The changed store is there to catch a second load: gold would drop from 999 to 5 if Init read
  // it again.
  prefs->SetInt("GoldCurrent", 5);
  StaticData::Init();
  EXPECT_EQ(StaticData::GoldCurrent, 999);
  EXPECT_EQ(log->Count("Default Load"), 1u);
}

// Deleting the store does not touch the fields, so gold stays at 200 + 300 = 500, and the next
// Save puts the complete set of keys back.
TEST_F(ProgressStore, ClearingTheStoreKeepsTheValuesInMemoryUntilTheNextSave) {
  StaticData::Init();
  StaticData::AddGold(300);
  prefs->DeleteAll();
  EXPECT_EQ(StaticData::GoldCurrent, 500);
  StaticData::Save();
  EXPECT_EQ(prefs->GetInt("GoldCurrent"), 500);
  EXPECT_EQ(prefs->All().size(), kProgressKeys.size());
}

TEST_F(ProgressStore, AddGoldSavesAtOnceAndMaySpendEverything) {
  StaticData::Init();
  StaticData::AddGold(-200);
  EXPECT_EQ(StaticData::GoldCurrent, 0);
  EXPECT_EQ(prefs->GetInt("GoldCurrent", -1), 0);
}

// Additions saturate at both ends of int. Gold at INT_MAX - 5 plus 100 stops at INT_MAX, and -10
// plus INT_MIN stops at INT_MIN.
TEST_F(ProgressStore, SumsPastTheIntRangeStopAtItsEndsInsteadOfWrapping) {
  StaticData::Init();
  StaticData::GoldCurrent = INT_MAX - 5;
  StaticData::AddGold(100);
  EXPECT_EQ(StaticData::GoldCurrent, INT_MAX);
  EXPECT_EQ(prefs->GetInt("GoldCurrent"), INT_MAX) << "what is saved is what is held";
  StaticData::GoldCurrent = -10;
  StaticData::AddGold(INT_MIN);
  EXPECT_EQ(StaticData::GoldCurrent, INT_MIN);

  // Experience saturates first and pays for the level afterwards. INT_MAX - 1 plus 10 becomes
  // INT_MAX, then the 1350 needed at level 20 is taken off.
  StaticData::PlayerLevel = 20;
  StaticData::ExpCurrent = INT_MAX - 1;
  StaticData::AddExp(10);
  EXPECT_EQ(StaticData::PlayerLevel, 21);
  EXPECT_EQ(StaticData::ExpCurrent, INT_MAX - 1350);
}

// Unlike AddGold, this changes memory only. The 150 points raise the level to 2, while the store
// keeps level 1 and 0 experience until something calls Save.
TEST_F(ProgressStore, AddExpDoesNotSave) {
  StaticData::Init();
  StaticData::AddExp(150);
  EXPECT_EQ(StaticData::PlayerLevel, 2);
  EXPECT_EQ(prefs->GetInt("PlayerLevel"), 1);
  EXPECT_EQ(prefs->GetInt("GoldTotal"), 0);
}

// A run of AddExp calls from a starting level and experience.
struct ExpCase {
  const char* name;
  int level, exp;
  std::vector<int> gains;
  // The last number counts OnPlayerGain calls, which can be fewer than the levels gained.
  int want_level, want_exp, want_gain_calls;
};

class AddExpCases : public ProgressStore, public ::testing::WithParamInterface<ExpCase> {};

// A call adds the gain, then compares the sum with the threshold of the current level. Only a sum
// strictly above it raises the level, and the threshold is subtracted once. With 350 points at
// level 1 the result is level 2 with 250 left, although 250 already exceeds the 200 needed there;
// the next call, even with a gain of 0, makes it level 3 with 50.
TEST_P(AddExpCases, RaisesAtMostOneLevelPerCall) {
  const ExpCase& c = GetParam();
  StaticData::Init();
  StaticData::PlayerLevel = c.level;
  StaticData::ExpCurrent = c.exp;
  int gain_calls = 0;
  SubscriptionId counter = StaticData::OnPlayerGain.Subscribe([&] { ++gain_calls; });
  for (int gain : c.gains) StaticData::AddExp(gain);
  // OnPlayerGain is static and the callback holds a reference to the local counter, so it must be
  // removed before this function returns.
  StaticData::OnPlayerGain.Unsubscribe(counter);
  EXPECT_EQ(StaticData::PlayerLevel, c.want_level);
  EXPECT_EQ(StaticData::ExpCurrent, c.want_exp);
  EXPECT_EQ(gain_calls, c.want_gain_calls);
}

// The cases around level 6 mark where the gain event stops: 5 to 6 still runs it with 400 + 200 -
// 500 = 100 left, while 6 to 7 levels up without it.
INSTANTIATE_TEST_SUITE_P(Progress, AddExpCases,
                         ::testing::Values(ExpCase{"ExactThresholdStays", 1, 0, {100}, 1, 100, 0},
                                           ExpCase{"OneAboveLevelsUp", 1, 0, {100, 1}, 2, 1, 1},
                                           ExpCase{"ExcessWaitsForTheNextCall", 1, 0, {350}, 2, 250, 1},
                                           ExpCase{"ZeroGainUsesTheExcess", 1, 0, {350, 0}, 3, 50, 2},
                                           ExpCase{"FiveToSixRunsGain", 5, 400, {200}, 6, 100, 1},
                                           ExpCase{"SixNeedsMoreThan650", 6, 0, {650}, 6, 650, 0},
                                           ExpCase{"SixToSevenDoesNotRunGain", 6, 0, {651}, 7, 1, 0},
                                           ExpCase{"LevelZeroUsesTheFirstThreshold", 0, 0, {101}, 1, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Up to level 5 the threshold is 100 per level. From level 6 it is 650 plus 50 for each further
// level, so level 20 needs 650 + 14 * 50 = 1350.
TEST_F(ProgressStore, ExpTotalFollowsTheTableThenFiftyPerLevel) {
  StaticData::Init();
  const std::pair<int, int> cases[] = {{1, 100}, {2, 200}, {5, 500},  {6, 650},
                                       {7, 700}, {8, 750}, {20, 1350}};
  for (auto [level, want] : cases) {
    StaticData::PlayerLevel = level;
    EXPECT_EQ(StaticData::ExpTotal(), want) << "level " << level;
  }
}

// Levels below 1 use the first threshold, 100, and the level itself is not corrected, so reading a
// threshold has no side effect on progress.
TEST_F(ProgressStore, ExpTotalOutsideTheTableReadsTheNearestEntryAndLeavesTheLevel) {
  StaticData::Init();
  for (int level : {0, -4, INT_MIN}) {
    StaticData::PlayerLevel = level;
    EXPECT_EQ(StaticData::ExpTotal(), 100) << "level " << level;
    EXPECT_EQ(StaticData::PlayerLevel, level);
  }
  StaticData::PlayerLevel = INT_MAX;
  EXPECT_EQ(StaticData::ExpTotal(), INT_MAX) << "a huge stored level does not overflow";
}

// A value is the level 1 base plus the gain for each further level: energy at 11 is 100 + 10 * 20
// = 300. GetStatValueNext returns that gain, not the value at the next level.
TEST_F(ProgressStore, StatValuesAndGainsPerLevel) {
  StaticData::Init();
  struct Row {
    StatType type;
    int at_1, at_11, gain;
  };
  const Row rows[] = {{StatType::health, 100, 200, 10}, {StatType::hunger, 100, 200, 10},
                      {StatType::energy, 100, 300, 20}, {StatType::damage, 15, 35, 2},
                      {StatType::armor, 1, 11, 1},      {StatType::regenHp, 5, 25, 2}};
  for (const Row& r : rows) {
    StaticData::StatLevels[r.type] = 1;
    EXPECT_EQ(StaticData::GetStatValue(r.type), r.at_1) << static_cast<int>(r.type);
    StaticData::StatLevels[r.type] = 11;
    EXPECT_EQ(StaticData::GetStatValue(r.type), r.at_11) << static_cast<int>(r.type);
    EXPECT_EQ(StaticData::GetStatValueNext(r.type), r.gain) << static_cast<int>(r.type);
  }
  StaticData::StatLevels[StatType::armor] = 6;
  EXPECT_EQ(StaticData::GetStatValue(StatType::armor), 6);
}

// Levels are held to the range 1 to 11 for the lookup, so 12 reads as 11 and 0 as 1. The level
// 300000000 matters because multiplying it by the gain of 10 would already leave the int range.
TEST_F(ProgressStore, StoredStatLevelsOutsideTheTablesReadAsTheNearestEnd) {
  StaticData::Init();
  const std::pair<int, int> health_at[] = {{300000000, 200}, {INT_MAX, 200}, {12, 200},
                                           {0, 100},         {-5, 100},      {INT_MIN, 100}};
  for (const auto& [level, health] : health_at) {
    StaticData::StatLevels[StatType::health] = level;
    EXPECT_EQ(StaticData::GetStatValue(StatType::health), health) << level;
    EXPECT_EQ(StaticData::StatLevels[StatType::health], level) << "the stored level is kept";
  }
}

// A number outside the six stats follows 100 + 20 * (level - 1) without the lower limit the known
// stats have. At level 0 that gives 80, and at level 2 it gives 120.
TEST_F(ProgressStore, AnyOtherStatNumberUsesTheEnergyRule) {
  StaticData::Init();
  auto other = static_cast<StatType>(9);
  EXPECT_EQ(StaticData::GetStatValueNext(other), 20);
  EXPECT_EQ(StaticData::GetStatValue(other), 80) << "a stat the tables do not hold is at level 0";
  StaticData::StatLevels[other] = 2;
  EXPECT_EQ(StaticData::GetStatValue(other), 120);
}

// The price depends on the level alone and is the same for all six stats. Level 1 reads index 0,
// price 200, and level 11 reads index 10, price 2200.
TEST_F(ProgressStore, UpgradePricesReadTheTableAtLevelMinusOne) {
  StaticData::Init();
  const std::pair<int, int> cases[] = {{1, 200}, {3, 600}, {10, 2000}, {11, 2200}};
  for (auto [level, want] : cases) {
    for (StatType type : kAllStats) {
      StaticData::StatLevels[type] = level;
      EXPECT_EQ(StaticData::GetUpgradePrice(type), want)
          << "level " << level << " stat " << static_cast<int>(type);
    }
  }
}

// Levels outside 1 to 11 read the first or last price. INT_MIN is included because taking one from
// it overflows an int.
TEST_F(ProgressStore, UpgradePriceOutsideTheTableReadsTheNearestEntryAndLeavesTheLevel) {
  StaticData::Init();
  const std::pair<int, int> cases[] = {{0, 200}, {-2, 200}, {12, 2200}, {INT_MAX, 2200}, {INT_MIN, 200}};
  for (auto [level, want] : cases) {
    StaticData::StatLevels[StatType::damage] = level;
    EXPECT_EQ(StaticData::GetUpgradePrice(StatType::damage), want) << "level " << level;
    EXPECT_EQ(StaticData::StatLevels[StatType::damage], level);
  }
}

// Switching stores drops the values in memory and lets Init load again. Until then gold is 1000,
// which differs from the 200 of the default profile, so a caller that forgets Init sees neither
// stored nor default progress.
TEST_F(ProgressStore, UsingAnotherStoreStartsOverFromIt) {
  StaticData::Init();
  StaticData::AddGold(50);
  auto other = Preferences::InMemory();
  other->SetInt("GoldCurrent", 40);
  StaticData::UsePreferences(*other);
  EXPECT_EQ(StaticData::GoldCurrent, 1000) << "program-start value until Init";
  StaticData::Init();
  EXPECT_EQ(StaticData::GoldCurrent, 40);
  StaticData::UsePreferences(*prefs);  // the fixture's store outlives the test
}

// No audio system is added here, so Init has to provide the clips by itself.
TEST_F(ProgressStore, InitLoadsTheSoundClipsByName) {
  StaticData::Init();
  for (const char* name : {"event", "BtnDown", "jump", "attack", "eat", "drink"}) {
    auto it = StaticData::Audio.find(name);
    ASSERT_NE(it, StaticData::Audio.end()) << name;
    EXPECT_EQ(it->second->Name(), name);
  }
}

// When the engine has an audio system, Init shares that system's clips. The pointer comparison
// would fail if the same sounds were loaded a second time.
TEST_F(ProgressStore, WithAnAudioSystemTheClipsAreItsOwn) {
  AudioSystem audio(engine.GetTime(), AudioOutput::Null, std::string(WH_SOURCE_DIR) + "/data/sound");
  engine.AddSystem(audio);
  StaticData::Init();
  EXPECT_EQ(StaticData::Audio.size(), audio.Clips().Clips().size());
  EXPECT_EQ(StaticData::Audio.at("BtnDown"), audio.Clips().Find("BtnDown")) << "the clips the voices play";
  // The system is a local of this test, so the engine has to let go of it before it is destroyed.
  engine.RemoveSystem(audio);
  StaticData::Audio.clear();  // the clips hold the device open
}

// Capacities by experience level.
TEST_F(ProgressStore, AllyAndBabyCapacitiesFollowTheLadders) {
  StaticData::Init();
  struct Row {
    int level, allies, babies;
    std::optional<int> next_ally, next_child;
  };
  // Ally places open at levels 1, 3, 6 and 9, baby places at 10, 20 and 30. The two optionals give
  // the level of the next place and are empty once the ladder ends, so level 9 has no next ally
  // while level 10 still waits for 20.
  const Row rows[] = {{0, 0, 0, 1, 10},
                      {1, 1, 0, 3, 10},
                      {2, 1, 0, 3, 10},
                      {3, 2, 0, 6, 10},
                      {5, 2, 0, 6, 10},
                      {6, 3, 0, 9, 10},
                      {8, 3, 0, 9, 10},
                      {9, 4, 0, std::nullopt, 10},
                      {10, 4, 1, std::nullopt, 20},
                      {19, 4, 1, std::nullopt, 20},
                      {20, 4, 2, std::nullopt, 30},
                      {29, 4, 2, std::nullopt, 30},
                      {30, 4, 3, std::nullopt, std::nullopt},
                      {45, 4, 3, std::nullopt, std::nullopt}};
  const AllyInfo& info = StaticData::ally_info;
  for (const Row& r : rows) {
    // Capacities are worked out from PlayerLevel at the time of the call, so changing the level is
    // enough and ally_info needs no update.
    StaticData::PlayerLevel = r.level;
    EXPECT_EQ(info.AllyCapacity(), r.allies) << "level " << r.level;
    EXPECT_EQ(info.ChildCapacity(), r.babies) << "level " << r.level;
    EXPECT_EQ(info.NextAllyLevel(), r.next_ally) << "level " << r.level;
    EXPECT_EQ(info.NextChildLevel(), r.next_child) << "level " << r.level;
  }
}

TEST_F(ProgressStore, AllowedWhileBelowCapacity) {
  StaticData::Init();
  AllyInfo& info = StaticData::ally_info;
  StaticData::PlayerLevel = 0;
  EXPECT_FALSE(info.AllyAllowed());
  StaticData::PlayerLevel = 9;
  // Init takes the ally count first and the child count second. Level 9 has four ally places, so a
  // count of 3 leaves one free and 4 leaves none.
  info.Init(3, 0);
  EXPECT_TRUE(info.AllyAllowed());
  info.Init(4, 0);
  EXPECT_FALSE(info.AllyAllowed());
  StaticData::PlayerLevel = 10;
  EXPECT_TRUE(info.ChildAllowed());
  info.Init(4, 1);
  EXPECT_FALSE(info.ChildAllowed());
  // The next level depends on the player's level, not on whether the present place is taken.
  EXPECT_EQ(info.NextChildLevel(), 20);
}

// Setting either count saves the complete profile, not just its own key. The store is emptied
// before each call so that the keys found can only come from that call.
TEST_F(ProgressStore, WritingACountSavesAllThirteenKeys) {
  StaticData::Init();
  prefs->DeleteAll();
  StaticData::ally_info.SetAllyCount(2);
  EXPECT_EQ(prefs->All().size(), kProgressKeys.size());
  EXPECT_EQ(prefs->GetInt("AllyCount"), 2);
  prefs->DeleteAll();
  StaticData::ally_info.SetChildCount(1);
  EXPECT_EQ(prefs->All().size(), kProgressKeys.size());
  EXPECT_EQ(prefs->GetInt("ChildCount"), 1);
}

}  // namespace
}  // namespace wh::testing
