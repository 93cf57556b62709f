// A logged coin flip on the engine's random generator.
#pragma once

namespace wh {

class RND {
 public:
  RND() = delete;
  // Draws a number in 0..1 (logged) and returns whether it is above 0.5.
  static bool FlipCoin();
};

}  // namespace wh
