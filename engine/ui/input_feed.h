// The one way outside input enters a running game from the device layer and from a replay: each event is
// noted by the engine's recorder (when one is set) and applied to the input state, the UI or the engine.
#pragma once

#include "engine/core/recording.h"

namespace wh {

class Input;
class UiSystem;

// Applies `event` now: keys and axes to `input`, pointers, text and clicks to `ui`, host messages and
// pauses to the UI's engine. A click on a path that names no object is logged and does nothing.
void ApplyInputEvent(const InputEvent& event, Input& input, UiSystem& ui);

// Notes `event` with the engine's recorder, if any, then applies it.
void FeedInputEvent(const InputEvent& event, Input& input, UiSystem& ui);

}  // namespace wh
