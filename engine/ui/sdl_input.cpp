/*
 * Translates SDL events into InputEvents and passes them through Feed to the input and the UI.
 * Handle is the entry point: keyboard, text, mouse and touch are converted directly, while
 * controllers go through the per-pad state in pads_, keyed by SDL's instance id. PadKey reduces
 * repeated reports to single key changes, and PadAxis remembers the stick position and uses
 * stick_owner_ to decide which pad steers. PadRemoved undoes what a pad still holds before its
 * entry goes.
 */
#include "engine/ui/sdl_input.h"

#include <algorithm>

#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/ui/control.h"
#include "engine/ui/input_feed.h"
#include "engine/ui/ui_system.h"

namespace wh {
namespace {

constexpr float kStickDeadZone = 0.24f;  // of full deflection; worn sticks rest a little off centre
constexpr int kTriggerPressed = 16384;   // half of the trigger's travel

// Null means the button has no key, and Handle then drops the event. Names shared with the
// keyboard, such as "Escape" and "Up", let one binding serve both devices.
const char* PadButtonKey(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return "Pad A";
    case SDL_CONTROLLER_BUTTON_B:
      return "Pad B";
    case SDL_CONTROLLER_BUTTON_X:
      return "Pad X";
    case SDL_CONTROLLER_BUTTON_Y:
      return "Pad Y";
    case SDL_CONTROLLER_BUTTON_BACK:
      return "Escape";
    case SDL_CONTROLLER_BUTTON_START:
      return "Pad Start";
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
      return "Pad LS";
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
      return "Pad RS";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return "Pad LB";
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return "Pad RB";
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return "Up";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return "Down";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return "Left";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return "Right";
    default:
      return nullptr;
  }
}

}  // namespace

SdlInput::~SdlInput() {
  for (auto& [id, pad] : pads_) {
    if (pad.controller) SDL_GameControllerClose(pad.controller);
  }
}

std::string SdlInput::KeyName(SDL_Keycode key) {
  if (key == SDLK_AC_BACK) return "Escape";  // Android's back key is the game's back key
  return SDL_GetKeyName(key);
}

glm::vec2 SdlInput::StickAxes(int x, int y) {
  // The clamp is needed because SDL's range is lopsided: -32768 / 32767 falls just outside -1.
  glm::vec2 axes = glm::clamp(glm::vec2(static_cast<float>(x), -static_cast<float>(y)) / 32767.0f,
                              glm::vec2(-1.0f), glm::vec2(1.0f));
  float length = glm::length(axes);
  if (length <= kStickDeadZone) return glm::vec2(0.0f);
  // Rescaled so that leaving the dead zone starts from 0 instead of jumping to its edge.
  float scaled = std::min(1.0f, (length - kStickDeadZone) / (1.0f - kStickDeadZone));
  // The direction is kept and only the length changes: 0.62 becomes (0.62 - 0.24) / 0.76 = 0.5. A
  // full diagonal (1, 1) is cut to length 1, about (0.71, 0.71). The length is above the dead zone
  // here, so it cannot be zero.
  return axes * (scaled / length);
}

glm::vec2 SdlInput::MouseToScreen(int x, int y) const {
  glm::vec2 position(static_cast<float>(x), static_cast<float>(y));
  if (window_size_.x <= 0 || window_size_.y <= 0) return position;
  // With an 800-wide window and a 1600-wide UI screen, mouse x = 400 becomes 800.
  return position * ui_.ScreenSize() / glm::vec2(window_size_);
}

glm::vec2 SdlInput::FingerToScreen(const SDL_TouchFingerEvent& finger) const {
  return glm::vec2(finger.x, finger.y) * ui_.ScreenSize();
}

void SdlInput::Feed(const InputEvent& event) { FeedInputEvent(event, input_, ui_); }

void SdlInput::Pointer(InputEvent::Kind kind, int64_t pointer, glm::vec2 position) {
  Feed({.kind = kind, .axes = position, .pointer = pointer});
}

void SdlInput::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      std::string key = KeyName(event.key.keysym.sym);
      if (key.empty()) return;  // a key SDL has no name for
      bool down = event.type == SDL_KEYDOWN;
      Feed({.kind = InputEvent::Kind::Key, .text = key, .down = down});
      // A press is fed twice, once as key state and once as an editing key; a release has no
      // editing event. SDL repeats SDL_KEYDOWN while a key is held, and those repeats pass through
      // here too.
      if (down) Feed({.kind = InputEvent::Kind::EditKey, .text = key});
      return;
    }
    case SDL_TEXTINPUT:
      Feed({.kind = InputEvent::Kind::Text, .text = event.text.text});
      return;
    // SDL also reports touches as mouse events from SDL_TOUCH_MOUSEID; the finger events below
    // already carry them.
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
        Pointer(InputEvent::Kind::PointerDown, kMousePointer, MouseToScreen(event.button.x, event.button.y));
      }
      return;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
        Pointer(InputEvent::Kind::PointerUp, kMousePointer, MouseToScreen(event.button.x, event.button.y));
      }
      return;
    case SDL_MOUSEMOTION:
      // Motion counts only while the left button is down, so hovering feeds no pointer moves.
      if ((event.motion.state & SDL_BUTTON_LMASK) && event.motion.which != SDL_TOUCH_MOUSEID) {
        Pointer(InputEvent::Kind::PointerMove, kMousePointer, MouseToScreen(event.motion.x, event.motion.y));
      }
      return;
    // Touch positions are 0..1 of the window.
    case SDL_FINGERDOWN:
      Pointer(InputEvent::Kind::PointerDown, event.tfinger.fingerId, FingerToScreen(event.tfinger));
      return;
    case SDL_FINGERMOTION:
      Pointer(InputEvent::Kind::PointerMove, event.tfinger.fingerId, FingerToScreen(event.tfinger));
      return;
    case SDL_FINGERUP:
      Pointer(InputEvent::Kind::PointerUp, event.tfinger.fingerId, FingerToScreen(event.tfinger));
      return;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        window_size_ = glm::ivec2(event.window.data1, event.window.data2);
      }
      return;
    case SDL_CONTROLLERDEVICEADDED:
      // SDL's `which` is a device index in the added event but an instance id in the removed one,
      // so the two are not interchangeable.
      PadAdded(event.cdevice.which);
      return;
    case SDL_CONTROLLERDEVICEREMOVED:
      PadRemoved(event.cdevice.which);
      return;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (const char* key = PadButtonKey(event.cbutton.button)) {
        PadKey(event.cbutton.which, key, event.type == SDL_CONTROLLERBUTTONDOWN);
      }
      return;
    case SDL_CONTROLLERAXISMOTION:
      PadAxis(event.caxis.which, event.caxis.axis, event.caxis.value);
      return;
    default:
      return;
  }
}

void SdlInput::PadKey(SDL_JoystickID which, const char* key, bool down) {
  // An id without an entry gets one with a null controller, which is why the code that closes
  // controllers tests for null.
  std::vector<std::string>& held = pads_[which].held;
  auto it = std::find(held.begin(), held.end(), key);
  if (down == (it != held.end())) return;  // triggers report every small movement
  if (down) {
    held.push_back(key);
  } else {
    held.erase(it);
  }
  Feed({.kind = InputEvent::Kind::Key, .text = key, .down = down});
}

void SdlInput::PadAxis(SDL_JoystickID which, int axis, int value) {
  // SDL reports one axis per event, so the other half of the stick has to be remembered to form
  // the full vector.
  Pad& pad = pads_[which];
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      pad.stick.x = value;
      break;
    case SDL_CONTROLLER_AXIS_LEFTY:
      pad.stick.y = value;
      break;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
      PadKey(which, "Pad LT", value >= kTriggerPressed);
      return;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
      PadKey(which, "Pad RT", value >= kTriggerPressed);
      return;
    default:
      return;
  }
  glm::vec2 axes = StickAxes(pad.stick.x, pad.stick.y);
  // With several pads the one moved last steers; a resting pad does not take over from a moving one.
  if (which != stick_owner_ && axes == glm::vec2(0.0f)) return;
  // The owner's own zero gets past the test above, so letting go of its stick still brings the
  // axes back to 0.
  stick_owner_ = which;
  Feed({.kind = InputEvent::Kind::Controller, .axes = axes});
}

void SdlInput::PadAdded(int device_index) {
  SDL_GameController* controller = SDL_GameControllerOpen(device_index);
  if (!controller) {
    Log::Info("game controller {} could not be opened: {}", device_index, SDL_GetError());
    return;
  }
  // Later button, axis and removal events carry the instance id, so the map is keyed by it and not
  // by the device index.
  SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  pads_[id].controller = controller;
  Log::Info("game controller connected: {}",
            SDL_GameControllerName(controller) ? SDL_GameControllerName(controller) : "?");
}

void SdlInput::PadRemoved(SDL_JoystickID which) {
  auto it = pads_.find(which);
  if (it == pads_.end()) return;
  // Keys still down are released here, or they would stay pressed after the pad is gone. This
  // calls Feed directly because PadKey would erase from the list being looped over.
  for (const std::string& key : it->second.held)
    Feed({.kind = InputEvent::Kind::Key, .text = key, .down = false});
  if (it->second.controller) SDL_GameControllerClose(it->second.controller);
  pads_.erase(it);
  // A pad that is gone sends no more axis events, so its last deflection must be zeroed here. With
  // the owner at -1, the next pad whose stick leaves the dead zone takes over.
  if (stick_owner_ == which) {
    stick_owner_ = -1;
    Feed({.kind = InputEvent::Kind::Controller, .axes = glm::vec2(0.0f)});
  }
  Log::Info("game controller disconnected");
}

}  // namespace wh
