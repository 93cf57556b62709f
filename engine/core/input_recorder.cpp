/*
 * Writes a recording as lines of JSON with a running checksum. Frame only counts equal frames; a
 * new length, an event or Finish turns the count into a line first, so input keeps its place
 * between frames.
 */
#include "engine/core/input_recorder.h"

#include "engine/core/log.h"
#include "engine/core/type_registry.h"

namespace wh {

InputRecorder::InputRecorder(const std::string& path, const RecordingHeader& header)
    : path_(path), file_(path, std::ios::binary | std::ios::trunc), checksum_(Fnv1a("")) {
  if (!file_) throw RecordingError(fmt::format("{}: cannot write the recording", path));
  Write(HeaderLine(header));
}

void InputRecorder::Note(const InputEvent& event) {
  WritePendingFrames();
  Write(EventLine(event));
  file_.flush();  // outside input is rare next to frames; each event is on disk before its frame runs
}

void InputRecorder::Frame(float seconds) {
  // Two frames of 0.016 and then one of 0.02 write a line for the first two and leave the third
  // pending.
  if (pending_count_ > 0 && seconds != pending_seconds_) WritePendingFrames();
  pending_seconds_ = seconds;
  ++pending_count_;
}

void InputRecorder::Finish(const Json& end_state) {
  if (finished_) return;
  WritePendingFrames();
  // The end line is given the checksum of all lines before it, so it bypasses Write.
  std::string line = EndLine(end_state, checksum_).dump() + "\n";
  file_ << line;
  file_.close();
  finished_ = true;
  if (!file_ || failed_) {
    Log::Error("recording {} could not be written whole", path_);
  } else {
    Log::Info("recording written to {}", path_);
  }
}

void InputRecorder::Write(const Json& line) {
  std::string text = line.dump() + "\n";
  // The previous checksum seeds the next, so line order counts as well as content.
  checksum_ = Fnv1a(text, checksum_);
  file_ << text;
  if (!file_ && !failed_) {
    failed_ = true;
    Log::Error("recording {}: writing failed (disk full?); the recording will be incomplete", path_);
  }
}

void InputRecorder::WritePendingFrames() {
  if (pending_count_ == 0) return;
  Write(FramesLine(pending_count_, pending_seconds_));
  pending_count_ = 0;
}

}  // namespace wh
