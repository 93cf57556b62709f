// The engine's clock, sampled once a frame. Seconds throughout.
#pragma once

#include <cstdint>

namespace wh {

struct Time {
  double time = 0;            // game time: advances by delta_time
  double unscaled_time = 0;   // real time since start, unaffected by the time scale
  double fixed_time = 0;      // game time at the current physics step
  float delta_time = 0;       // this frame's game time: unscaled_delta_time * time_scale
  float unscaled_delta_time = 0;
  float fixed_delta_time = 0.02f;  // one physics step
  float time_scale = 1;            // 0 pauses game time, physics and game-time waits
  float max_delta_time = 1.0f / 3.0f;  // a longer frame (a hitch, a debugger stop) counts as this long
  uint64_t frame_count = 0;
  bool in_physics_step = false;
};

}  // namespace wh
