// The player's progress for the whole run of the game: gold, experience, levels, stat levels with their
// prices, the tutorial flag, ally and baby counts, and the sound clips by name. Loaded once from the
// preference store; written back only by Save.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/event.h"
#include "game/core/ally_info.h"
#include "game/core/stat_table.h"
#include "game/core/types.h"

namespace wh {

class Preferences;

class StaticData {
 public:
  StaticData() = delete;

  // Selects the preference store of this run and forgets whatever was loaded before: every value goes
  // back to its program-start value and the next Init reads the new store. The app calls it once, before
  // the first scene loads; tests call it with an in-memory store.
  static void UsePreferences(Preferences& store);

  static void Init();                      // once per run; later calls do nothing
  static bool Loaded() { return loaded; }  // Init has run for this run's store
  static void Load();
  static void LoadDefault();
  static void Save();  // the 13 keys; does not flush
  static void InitAudio();
  // The preference store of this run, for the parts of the game that keep keys of their own there.
  static Preferences& Store();

  // Adds experience with at most one level-up per call; does not save. The sum stops at the int range.
  static void AddExp(int value);
  // Adds (or, negative, spends) gold and saves. The sum stops at the int range.
  static void AddGold(int value);

  static int GetStatValue(StatType type);      // the stat at its current upgrade level
  static int GetStatValueNext(StatType type);  // the gain of one upgrade level
  // The price of the next upgrade of `type`. A stored level outside 1..11 reads the nearest price.
  static int GetUpgradePrice(StatType type);
  // Experience needed to leave the current level. A stored level below 1 reads the first threshold.
  static int ExpTotal();
  static constexpr int MaxLevel() { return 30; }

  static constexpr std::array<int, 11> kUpgradePrices{200,  400,  600,  800,  1000, 1200,
                                                      1400, 1600, 1800, 2000, 2200};
  static constexpr std::array<int, 6> ExpToLevel{100, 200, 300, 400, 500, 600};

  static inline StatTable StatLevels;
  static inline std::map<StatType, std::array<int, 11>> StatUpgradePrices;
  static inline int ExpCurrent = 0;
  static inline int GoldCurrent = 1000;
  static inline int PlayerLevel = 1;
  static inline int MissionLevel = 1;  // 0 is free play; never persisted
  static inline int HigestLevel = 1;
  static inline bool TutorialCompleted = false;
  static inline std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> Audio;
  static inline AllyInfo ally_info;

  // Raised when AddExp raises one of the first levels, so that the player character applies it (body size,
  // level text): the progress store cannot reach the player module itself. The player subscribes; its
  // subscription ends with it.
  static inline Event<> OnPlayerGain;

 private:
  static inline Preferences* store_ = nullptr;
  static inline bool loaded = false;
};

}  // namespace wh
