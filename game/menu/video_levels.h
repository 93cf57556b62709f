// The levels opened by a watched video: the preference "Level" followed by the level number holds 1.
#pragma once

namespace wh {

bool IsVideoLevel(int level);
void SetVideoLevel(int level);

}  // namespace wh
