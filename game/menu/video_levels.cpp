/*
 * Keeps one store entry per level: Level7 set to 1 marks level 7, and a missing entry reads as 0,
 * not opened.
 */
#include "game/menu/video_levels.h"

#include <string>

#include "engine/prefs/preferences.h"
#include "game/core/static_data.h"

namespace wh {

namespace {
std::string Key(int level) { return "Level" + std::to_string(level); }
}  // namespace

bool IsVideoLevel(int level) { return StaticData::Store().GetInt(Key(level), 0) == 1; }

void SetVideoLevel(int level) { StaticData::Store().SetInt(Key(level), 1); }

}  // namespace wh
