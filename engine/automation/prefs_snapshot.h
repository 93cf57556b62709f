// The preference store's values as JSON (key -> [type, value]) and back, for recordings: the store a run
// started from, and the store it ended with.
#pragma once

#include "engine/core/fields.h"

namespace wh {

class Preferences;

Json PrefsSnapshot(const Preferences& prefs);
// Writes every value of a snapshot (as PrefsSnapshot makes it) into `prefs`.
void RestorePrefsSnapshot(Preferences& prefs, const Json& snapshot);

}  // namespace wh
