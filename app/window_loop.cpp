#include "app/window_loop.h"

#include <SDL.h>

#include <chrono>

#include "app/headless_loop.h"
#include "engine/core/engine.h"
#include "engine/render/window.h"
#include "engine/render/window_events.h"
#include "engine/ui/sdl_input.h"

namespace wh {

void RunWindowed(Engine& engine, Window& window, SdlInput& input) {
  using Clock = std::chrono::steady_clock;
  int width = 0, height = 0;
  SDL_GetWindowSize(window.Handle(), &width, &height);
  input.SetWindowSize({width, height});
  auto last = Clock::now();
  while (!engine.QuitRequested() && !StopSignalled()) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      HandleWindowEvent(engine, &window, event);
      input.Handle(event);  // also follows the window's size, to scale pointer positions
    }
    auto now = Clock::now();
    float seconds = std::chrono::duration<float>(now - last).count();
    last = now;
    engine.RunFrame(seconds);  // renders and presents (with vsync or the frame cap) at step 7
  }
}

}  // namespace wh
