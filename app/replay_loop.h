// Recording and replaying a run from the command line (--record, --replay): what the game's end state
// covers, and the loop that feeds a recording's input and frame times back into the engine.
#pragma once

#include "engine/automation/state_digest.h"
#include "engine/core/recording.h"

namespace wh {

class Engine;
class UiSystem;
class Window;

constexpr const char* kProgramVersion = "0.1.0";

// The objects whose positions and fields a recording's end state holds: the player, creatures, allies.
const DigestSelection& GameDigestSelection();

// Runs `recording`'s frames with their input, each frame as long as it was recorded. With a window the
// frames are drawn at the recorded pace and only closing the window is taken from it. Returns false when
// it ended before the last frame (a stop signal, a closed window).
bool RunReplay(Engine& engine, UiSystem& ui, const Recording& recording, Window* window);

}  // namespace wh
