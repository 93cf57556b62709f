/*
 * Turns key changes and stick positions into per-frame key edges and axis values. SetKey updates
 * the held keys at once but collects edges in the incoming sets, which BeginFrame moves to where
 * GetKeyDown and GetKeyUp read them.
 */
#include "engine/core/input.h"

#include <algorithm>
#include <cctype>

namespace wh {

std::string Input::Normalize(std::string_view key) {
  std::string out(key);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

void Input::SetKey(std::string_view key, bool down) {
  std::string name = Normalize(key);
  if (down) {
    // A repeated down event for a held key inserts nothing, so it makes no second press.
    if (held_.insert(name).second) incoming_pressed_.insert(name);
  } else if (held_.erase(name)) {
    incoming_released_.insert(name);
  }
}

bool Input::GetKey(std::string_view key) const { return held_.count(Normalize(key)) > 0; }
bool Input::GetKeyDown(std::string_view key) const { return pressed_.count(Normalize(key)) > 0; }
bool Input::GetKeyUp(std::string_view key) const { return released_.count(Normalize(key)) > 0; }

float Input::GetAxis(std::string_view axis) const {
  if (axes_locked_) return 0;
  float value;
  if (axis == "Horizontal") {
    // Stick 0.5 with "a" held gives -0.5; "d" and "right" together count once.
    value = stick_.x + controller_.x + (GetKey("d") || GetKey("right") ? 1.0f : 0.0f) -
            (GetKey("a") || GetKey("left") ? 1.0f : 0.0f);
  } else if (axis == "Vertical") {
    value = stick_.y + controller_.y + (GetKey("w") || GetKey("up") ? 1.0f : 0.0f) -
            (GetKey("s") || GetKey("down") ? 1.0f : 0.0f);
  } else {
    return 0;
  }
  return std::clamp(value, -1.0f, 1.0f);
}

void Input::BeginFrame() {
  // A key tapped between two frames shows both edges in the same frame, though GetKey is already
  // false.
  pressed_.swap(incoming_pressed_);
  released_.swap(incoming_released_);
  incoming_pressed_.clear();
  incoming_released_.clear();
}

}  // namespace wh
