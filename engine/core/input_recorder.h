// Writes a recording while the game runs: the input sources (the device layer, the automation console,
// the host bridge) note each event as it arrives, the engine notes each frame's length, and the run's end
// writes its final state. Lines reach the file as they happen, so a run that crashes still leaves its input
// on disk. The format is in docs/recording.md.
#pragma once

#include <fstream>
#include <string>

#include "engine/core/recording.h"

namespace wh {

class InputRecorder {
 public:
  // Opens `path` for writing and writes the header. Throws RecordingError when the file cannot be written.
  InputRecorder(const std::string& path, const RecordingHeader& header);

  // Input that arrived now, before the next frame.
  void Note(const InputEvent& event);
  // A frame of `seconds` runs now. Equal frames with no input between them share one line.
  void Frame(float seconds);
  // The run ended in `end_state`: writes the end line and closes the file.
  void Finish(const Json& end_state);

  const std::string& Path() const { return path_; }

 private:
  void Write(const Json& line);
  void WritePendingFrames();

  std::string path_;
  std::ofstream file_;
  uint64_t checksum_;
  int64_t pending_count_ = 0;
  float pending_seconds_ = 0;
  bool finished_ = false;
  bool failed_ = false;
};

}  // namespace wh
