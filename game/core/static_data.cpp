#include "game/core/static_data.h"

#include <algorithm>
#include <climits>
#include <filesystem>

#include "engine/audio/audio_system.h"
#include "engine/audio/clip_library.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/preferences.h"
#include "game/core/saturating.h"

namespace wh {

namespace {

// The stat levels in the order of the stored keys.
constexpr std::pair<StatType, const char*> kStatLevelKeys[] = {
    {StatType::health, "HealthLevel"}, {StatType::hunger, "HungerLevel"}, {StatType::energy, "EnergyLevel"},
    {StatType::damage, "DamageLevel"}, {StatType::armor, "ArmorLevel"},   {StatType::regenHp, "RegenHpLevel"},
};

// A level the table does not hold (a stat number outside StatType) reads as 0.
int LevelOf(StatType type) {
  auto it = StaticData::StatLevels.find(type);
  return it == StaticData::StatLevels.end() ? 0 : it->second;
}

}  // namespace

void StaticData::UsePreferences(Preferences& store) {
  store_ = &store;
  loaded = false;
  StatLevels.clear();
  StatUpgradePrices.clear();
  ExpCurrent = 0;
  GoldCurrent = 1000;
  PlayerLevel = 1;
  MissionLevel = 1;
  HigestLevel = 1;
  TutorialCompleted = false;
  Audio.clear();
  ally_info = AllyInfo{};
}

Preferences& StaticData::Store() {
  if (!store_) {
    // The app gives the device store before any scene loads; without one the game still runs.
    static std::unique_ptr<Preferences> memory_only = Preferences::InMemory();
    Log::Info("StaticData: no preference store given, progress is kept in memory only");
    store_ = memory_only.get();
  }
  return *store_;
}

void StaticData::Init() {
  if (loaded) return;
  ally_info = AllyInfo{};
  StatLevels.clear();
  for (StatType type : {StatType::health, StatType::hunger, StatType::energy, StatType::damage,
                        StatType::armor, StatType::regenHp}) {
    StatLevels[type] = 1;
  }
  StatUpgradePrices.clear();
  for (StatType type : {StatType::health, StatType::damage, StatType::armor, StatType::regenHp,
                        StatType::hunger, StatType::energy}) {
    StatUpgradePrices[type] = kUpgradePrices;
  }
  InitAudio();
  Load();
  loaded = true;
}

void StaticData::InitAudio() {
  Audio.clear();
  Engine& engine = Engine::Current();
  // The engine's audio system has loaded the same folder onto the output device; without one (tools, tests)
  // the clips are read here, without sound buffers.
  if (auto* audio = engine.GetSystem<AudioSystem>()) {
    for (const auto& [name, clip] : audio->Clips().Clips()) Audio.emplace(name, clip);
    return;
  }
  ClipLibrary library = ClipLibrary::Load(std::filesystem::path(engine.Config().data_dir) / "sound", nullptr);
  for (const auto& [name, clip] : library.Clips())
    Audio.emplace(name, clip);  // the first clip of a name wins
}

void StaticData::Load() {
  Preferences& store = Store();
  if (!store.HasKey("GoldCurrent")) {
    LoadDefault();
    return;
  }
  GoldCurrent = store.GetInt("GoldCurrent", 0);
  ExpCurrent = store.GetInt("GoldTotal", 0);
  PlayerLevel = store.GetInt("PlayerLevel", 0);
  HigestLevel = store.GetInt("HigestLevel", 0);
  TutorialCompleted = store.GetInt("TutorialCompleted", 0) == 1;
  ally_info.Init(store.GetInt("AllyCount", 0), store.GetInt("ChildCount", 0));
  for (const auto& [type, key] : kStatLevelKeys) StatLevels[type] = store.GetInt(key, 0);
}

void StaticData::LoadDefault() {
  Log::Info("Default Load");
  GoldCurrent = 200;
  ExpCurrent = 0;
  PlayerLevel = 1;
  HigestLevel = 1;
  TutorialCompleted = false;
  for (StatType type : kAllStats) StatLevels[type] = 1;
  Save();
}

void StaticData::Save() {
  Preferences& store = Store();
  store.SetInt("GoldCurrent", GoldCurrent);
  store.SetInt("GoldTotal", ExpCurrent);  // the key's name is historical: it holds experience
  store.SetInt("PlayerLevel", PlayerLevel);
  store.SetInt("HigestLevel", HigestLevel);
  store.SetInt("TutorialCompleted", TutorialCompleted ? 1 : 0);
  store.SetInt("ChildCount", ally_info.ChildCount());
  store.SetInt("AllyCount", ally_info.AllyCount());
  for (const auto& [type, key] : kStatLevelKeys) store.SetInt(key, StatLevels[type]);
}

int StaticData::ExpTotal() {
  constexpr int n = static_cast<int>(ExpToLevel.size());
  int level = PlayerLevel;
  if (level < n) return ExpToLevel[std::max(level, 1) - 1];
  // 64-bit, so that a huge stored level cannot overflow; the result is capped to an int.
  long long total = static_cast<long long>(level - n) * 50 + ExpToLevel[n - 1] + 50;
  return static_cast<int>(std::min<long long>(total, INT_MAX));
}

void StaticData::AddExp(int value) {
  ExpCurrent = SaturatingAdd(ExpCurrent, value);
  int threshold = ExpTotal();
  if (ExpCurrent <= threshold) return;
  ExpCurrent -= threshold;
  bool first_levels = PlayerLevel < static_cast<int>(ExpToLevel.size());
  PlayerLevel += 1;
  if (first_levels) OnPlayerGain.Raise();
}

void StaticData::AddGold(int value) {
  GoldCurrent = SaturatingAdd(GoldCurrent, value);
  Save();
}

int StaticData::GetStatValue(StatType type) {
  // The tables run from level 1 to 11; a stored level beyond them reads as the nearest end (the stored
  // value itself is left as it is), so a huge one cannot overflow the sums below.
  auto stored = StatLevels.find(type);
  const int level = stored == StatLevels.end()
                        ? LevelOf(type)
                        : std::clamp(stored->second, 1, static_cast<int>(kUpgradePrices.size()));
  switch (type) {
    case StatType::health:
    case StatType::hunger:
      return 10 * level + 90;
    case StatType::energy:
      return 20 * level + 80;
    case StatType::damage:
      return 2 * level + 13;
    case StatType::armor:
      return level;
    case StatType::regenHp:
      return 2 * level + 3;
  }
  return 20 * level + 80;
}

int StaticData::GetStatValueNext(StatType type) {
  switch (type) {
    case StatType::health:
    case StatType::hunger:
      return 10;
    case StatType::energy:
      return 20;
    case StatType::damage:
      return 2;
    case StatType::armor:
      return 1;
    case StatType::regenHp:
      return 2;
  }
  return 20;
}

int StaticData::GetUpgradePrice(StatType type) {
  auto it = StatUpgradePrices.find(type);
  const std::array<int, 11>& prices = it == StatUpgradePrices.end() ? kUpgradePrices : it->second;
  int level = std::clamp(LevelOf(type), 1, static_cast<int>(prices.size()));
  return prices[level - 1];
}

}  // namespace wh
