/*
 * Turns quit, close and focus events into engine calls and offers the rest to the window.
 */
#include "engine/render/window_events.h"

#include <SDL.h>

#include "engine/core/engine.h"
#include "engine/render/window.h"

namespace wh {

bool HandleWindowEvent(Engine& engine, Window* window, const SDL_Event& event) {
  if (event.type == SDL_QUIT) {
    engine.Quit();
    return true;
  }
  if (event.type == SDL_WINDOWEVENT) {
    switch (event.window.event) {
      case SDL_WINDOWEVENT_FOCUS_LOST:
        engine.SetAppPaused(true);
        return true;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        engine.SetAppPaused(false);
        return true;
      case SDL_WINDOWEVENT_CLOSE:
        engine.Quit();
        return true;
      default:
        break;
    }
  }
  // Window events without a case above, such as size changes, arrive here too; without a window
  // they count as not handled.
  return window != nullptr && window->HandleEvent(event);
}

}  // namespace wh
