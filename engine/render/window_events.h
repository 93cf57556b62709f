// What the window itself means to the game: F11 and resizes go to the window, losing focus pauses the
// game as an application pause (regaining it resumes), and closing the window quits (the preference
// store flushes on quit).
#pragma once

union SDL_Event;

namespace wh {

class Engine;
class Window;

// Call for every SDL event the loop reads, before handing input events on. `window` may be null.
// Returns true when the event was one of the above.
bool HandleWindowEvent(Engine& engine, Window* window, const SDL_Event& event);

}  // namespace wh
