// Recorded runs: what reached the game from outside (keys, pointers, controller axes, clicks, host
// messages, pauses), at the frame it arrived, with each frame's length, the run's seed, scene, level and
// starting preferences, and the state the run ended in. The file format is in docs/recording.md.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/fields.h"

namespace wh {

constexpr int kRecordingFormatVersion = 1;

// One piece of outside input, applied between two frames in the order it arrived.
struct InputEvent {
  enum class Kind {
    Key,          // text: key name; down
    Stick,        // axes: the on-screen stick as the automation console sets it
    Controller,   // axes: a game controller's left stick
    PointerDown,  // pointer, position (UI screen pixels)
    PointerMove,
    PointerUp,
    Text,     // text: typed into the focused input field
    EditKey,  // text: an editing key name for the focused input field
    Click,    // text: path of the control the automation console clicked
    Host,     // text, method, arg: a host message
    Pause,    // down: the application paused (true) or resumed
  };
  Kind kind = Kind::Key;
  std::string text{}, method{}, arg{};
  glm::vec2 axes{0};  // Stick, Controller; the position of pointer events
  int64_t pointer = 0;
  bool down = false;
};

// The start of a recorded run: what a replay needs to begin the same run.
struct RecordingHeader {
  std::string program{};  // the version that recorded it
  uint32_t seed = 1;
  std::string scene{};
  int level = 0;                // the mission level the game scene started with
  glm::ivec2 screen{0};         // the UI screen size in pixels
  Json prefs = Json::object();  // the preference store at the start: key -> {"type", "value"}; empty: fresh
};

// The input that arrived before a frame, then `count` frames of `seconds` each (the length the frame loop
// measured). A count of 0 holds input that arrived after the last frame.
struct RecordedFrames {
  std::vector<InputEvent> events;
  float seconds = 0;
  int64_t count = 0;
};

// A whole recording as read from a file.
struct Recording {
  RecordingHeader header;
  std::vector<RecordedFrames> frames;
  Json end_state;  // the state the recorded run ended in (see StateDigest)
};

// A recording file that cannot be used. The message names the file and the line.
class RecordingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads and checks a whole recording. Throws RecordingError for a missing, malformed, truncated or altered
// file.
Recording ReadRecording(const std::string& path);
// The same from text already in memory; `name` stands for the file in messages.
Recording ParseRecording(const std::string& text, const std::string& name);

// The file's lines, for the writer. Each line is one JSON value; the last one carries a checksum of all
// the bytes before it, so a file changed by hand or cut short is refused.
Json HeaderLine(const RecordingHeader& header);
Json EventLine(const InputEvent& event);
Json FramesLine(int64_t count, float seconds);
Json EndLine(const Json& end_state, uint64_t checksum);
// FNV-1a over `bytes`, continuing from `hash`.
uint64_t Fnv1a(std::string_view bytes, uint64_t hash = 14695981039346656037ull);

}  // namespace wh
