// The level named by the host's LevelVideo_CallBack message (a rewarded video that opens a level).
#pragma once

#include <optional>
#include <string_view>

namespace wh {

// The mission level 1..30 that `text` names in decimal; anything else is logged and gives none, so the
// receiver stores nothing and loads nothing (a larger number would index past the level list).
std::optional<int> ParseVideoLevel(std::string_view text);

}  // namespace wh
