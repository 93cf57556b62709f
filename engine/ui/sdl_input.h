// Turns SDL events into engine input: keys by SDL's key names into Input, mouse and touch into UI
// pointers, typed text into the focused input field, and game controllers into the controller axes
// and keys, each noted by the engine's recorder when a run is recorded. The window code owns the event loop
// and passes every event to Handle; this class never polls SDL and never initialises any SDL subsystem (it
// opens controllers only when SDL announces them).
//
// Controller buttons become keys: the d-pad "Up", "Down", "Left", "Right" (so it moves like the arrow
// keys), Back "Escape" (the device back key), and "Pad A", "Pad B", "Pad X", "Pad Y", "Pad LB",
// "Pad RB", "Pad LT", "Pad RT" (triggers past half way), "Pad Start", "Pad LS", "Pad RS".
#pragma once

#include <SDL.h>

#include <glm/glm.hpp>
#include <map>
#include <string>
#include <vector>

#include "engine/core/recording.h"

namespace wh {

class Input;
class UiSystem;

class SdlInput {
 public:
  SdlInput(Input& input, UiSystem& ui) : input_(input), ui_(ui) {}
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // The window size in SDL's window coordinates (what mouse events use). Mouse positions are scaled
  // from it to the UI's screen size; size-change events keep it current. Until it is set the two are
  // taken to be equal.
  void SetWindowSize(glm::ivec2 size) { window_size_ = size; }

  void Handle(const SDL_Event& event);

  // The name Input uses for a keyboard key.
  static std::string KeyName(SDL_Keycode key);
  // Left stick reading (-32768..32767 per axis, SDL's y down) as axes (-1..1, up positive), with a dead zone.
  static glm::vec2 StickAxes(int x, int y);

 private:
  struct Pad {
    SDL_GameController* controller = nullptr;  // null when SDL could not open it
    glm::ivec2 stick{0};
    std::vector<std::string> held;  // keys this pad holds down
  };

  glm::vec2 MouseToScreen(int x, int y) const;
  glm::vec2 FingerToScreen(const SDL_TouchFingerEvent& finger) const;
  // Every input goes through here, so a recording sees exactly what the game gets.
  void Feed(const InputEvent& event);
  void Pointer(InputEvent::Kind kind, int64_t pointer, glm::vec2 position);
  void PadKey(SDL_JoystickID which, const char* key, bool down);
  void PadAxis(SDL_JoystickID which, int axis, int value);
  void PadAdded(int device_index);
  void PadRemoved(SDL_JoystickID which);

  Input& input_;
  UiSystem& ui_;
  glm::ivec2 window_size_{0};
  std::map<SDL_JoystickID, Pad> pads_;
  SDL_JoystickID stick_owner_ = -1;  // the pad whose left stick feeds the axes
};

}  // namespace wh
