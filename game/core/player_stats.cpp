/*
 * Holds a current and a maximum table of stats. The writing methods pass through Store, which
 * limits the value and saves it, and then raise OnValueChanged with the result; the indexer's
 * Write does so for three stats only.
 */
#include "game/core/player_stats.h"

#include <algorithm>

#include "engine/core/type_registry.h"
#include "game/core/stat_table_fields.h"

namespace wh {

void PlayerStats::Describe(StructFields<PlayerStats>& f) {
  f.Field("current_values", &PlayerStats::current_values).Field("max_values", &PlayerStats::max_values);
}

PlayerStats::PlayerStats(int max_hp, int max_hunger, int max_energy, int max_damage, int max_armor,
                         int max_regenHp)
    : PlayerStats(StatTable{{StatType::health, max_hp},
                            {StatType::hunger, max_hunger},
                            {StatType::energy, max_energy},
                            {StatType::damage, max_damage},
                            {StatType::armor, max_armor},
                            {StatType::regenHp, max_regenHp}}) {}

PlayerStats::PlayerStats(const StatTable& values) : current_values(values), max_values(values) {}

int PlayerStats::GetCurrentValue(StatType type) const {
  // find, unlike the map's operator[], adds no entry for a stat that is absent; such a stat reads
  // as 0.
  auto it = current_values.find(type);
  return it == current_values.end() ? 0 : it->second;
}

int PlayerStats::GetMaxValue(StatType type) const {
  auto it = max_values.find(type);
  return it == max_values.end() ? 0 : it->second;
}

void PlayerStats::SetMaxValue(StatType type, int value) { max_values[type] = value; }

// With a maximum of 100, 130 is stored as 100 and -5 as 0. A stat without a maximum has the limit
// 0, so 7 is stored as 0.
int PlayerStats::Store(StatType type, long long value) {
  // Not std::clamp: a maximum below 0 must not make the range invalid.
  int stored = static_cast<int>(std::min<long long>(std::max<long long>(value, 0), GetMaxValue(type)));
  current_values[type] = stored;
  return stored;
}

void PlayerStats::SetCurrentValue(StatType type, int value) {
  OnValueChanged.Raise(type, Store(type, value));
}

void PlayerStats::AddValue(StatType type, int value) {
  // Widened before the addition: 2147483647 plus 1 reaches Store as 2147483648 and is cut to the
  // maximum there.
  OnValueChanged.Raise(type, Store(type, static_cast<long long>(GetCurrentValue(type)) + value));
}

void PlayerStats::Incriment(StatType type) { AddValue(type, 1); }

void PlayerStats::Decriment(StatType type) { AddValue(type, -1); }

void PlayerStats::Write(StatType type, int value) {
  int stored = Store(type, value);
  // Damage, armor or regenHp assigned through the indexer changes silently; SetCurrentValue
  // reports it.
  if (type == StatType::health || type == StatType::hunger || type == StatType::energy) {
    OnValueChanged.Raise(type, stored);
  }
}

}  // namespace wh
