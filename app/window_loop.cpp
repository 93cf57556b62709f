/*
 * Drives the engine in real time: each pass empties the SDL queue, calls the optional hook, then
 * runs one frame as long as the steady clock measured since the previous pass.
 */
#include "app/window_loop.h"

#include <SDL.h>

#include <chrono>

#include "app/headless_loop.h"
#include "engine/core/engine.h"
#include "engine/render/window.h"
#include "engine/render/window_events.h"
#include "engine/ui/sdl_input.h"

namespace wh {

void RunWindowed(Engine& engine, Window& window, SdlInput& input, std::optional<int64_t> frames,
                 std::optional<double> seconds, const std::function<void()>& before_frame) {
  using Clock = std::chrono::steady_clock;
  int width = 0, height = 0;
  SDL_GetWindowSize(window.Handle(), &width, &height);
  input.SetWindowSize({width, height});
  auto last = Clock::now();
  int64_t ran = 0;
  // Limits are tested before a frame: `frames` of 0 runs none, while `seconds` can be overshot by
  // part of the last frame.
  while (!engine.QuitRequested() && !StopSignalled() && (!frames || ran < *frames) &&
         (!seconds || engine.GetTime().time < *seconds)) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      HandleWindowEvent(engine, &window, event);
      input.Handle(event);  // also follows the window's size, to scale pointer positions
    }
    if (before_frame) before_frame();
    // Read after the events and the hook, so their time counts towards this frame.
    auto now = Clock::now();
    float elapsed = std::chrono::duration<float>(now - last).count();
    last = now;
    engine.RunFrame(elapsed);  // renders and presents (with vsync or the frame cap) at step 7
    ++ran;
  }
}

}  // namespace wh
