/*
 * Turns the host's text into a level number, or nothing when it is not exactly one in range.
 */
#include "game/bridge/video_level.h"

#include <charconv>

#include "engine/core/log.h"
#include "game/core/static_data.h"

namespace wh {

std::optional<int> ParseVideoLevel(std::string_view text) {
  int level = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), level);
  // from_chars stops at the first character that is not a digit, so the end test is what refuses
  // "12a"; empty text and "+12" already give an error.
  if (error != std::errc() || end != text.data() + text.size() || level < 1 ||
      level > StaticData::MaxLevel()) {
    Log::Info("LevelVideo_CallBack: \"{}\" is not a level 1..{}, ignored", text, StaticData::MaxLevel());
    return std::nullopt;
  }
  return level;
}

}  // namespace wh
