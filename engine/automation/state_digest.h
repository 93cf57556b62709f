// The end state of a run, as a recording keeps it and a replay checks it: the frame count and game time,
// the preference store (the saved progress), and for every active object with one of the chosen component
// types or tags, its path, position and the fields of those components (stats, health, ...).
#pragma once

#include <string>
#include <vector>

#include "engine/core/fields.h"

namespace wh {

class Engine;
class Preferences;

// What the digest looks at. The game names its own types (the player, creatures, allies).
struct DigestSelection {
  std::vector<std::string> component_types;
  std::vector<std::string> tags;
};

Json StateDigest(const Engine& engine, const Preferences& prefs, const DigestSelection& selection);

// The first place where `replayed` differs from `recorded`, as "where: value (recorded: value)"; empty when
// they are equal.
std::string FirstDifference(const Json& recorded, const Json& replayed);

}  // namespace wh
