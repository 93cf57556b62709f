// The player character's live stat values for one level of play: a current value and a maximum per stat,
// every write clamped to 0..maximum and reported through OnValueChanged.
#pragma once

#include "engine/core/describe.h"
#include "engine/core/event.h"
#include "game/core/stat_table.h"
#include "game/core/types.h"

namespace wh {

class PlayerStats {
 public:
  // What `stats[type]` gives: reads the current value; assigning writes it (see Write).
  class Slot {
   public:
    operator int() const { return stats_.GetCurrentValue(type_); }  // NOLINT: reads like the value itself
    Slot& operator=(int value) {
      stats_.Write(type_, value);
      return *this;
    }

   private:
    friend class PlayerStats;
    Slot(PlayerStats& stats, StatType type) : stats_(stats), type_(type) {}
    PlayerStats& stats_;
    StatType type_;
  };

  PlayerStats() : PlayerStats(0, 0, 0, 0, 0, 0) {}
  PlayerStats(int max_hp, int max_hunger, int max_energy, int max_damage, int max_armor, int max_regenHp);
  // Every stat of `values` starts full at its value.
  explicit PlayerStats(const StatTable& values);

  Slot operator[](StatType type) { return Slot(*this, type); }
  int operator[](StatType type) const { return GetCurrentValue(type); }

  int GetCurrentValue(StatType type) const;
  int GetMaxValue(StatType type) const;
  // Leaves the current value as it is, even above the new maximum, until the next write.
  void SetMaxValue(StatType type, int value);

  // Each clamps to 0..maximum, stores, and raises OnValueChanged with the stored value, also when it did
  // not change.
  void SetCurrentValue(StatType type, int value);
  void AddValue(StatType type, int value);
  void Incriment(StatType type);
  void Decriment(StatType type);

  // After every write: the stat and the value stored.
  Event<StatType, int> OnValueChanged;

  StatTable current_values;
  StatTable max_values;

  // The two tables, for the automation console ("stats.current_values.health").
  static void Describe(StructFields<PlayerStats>& f);

 private:
  int Store(StatType type, long long value);  // wide, so that adding to a large value cannot overflow
  // The indexer's write: reports only the three stats that drain and refill during play.
  void Write(StatType type, int value);
};

}  // namespace wh
