/*
 * Numbers each log line from one process-wide counter and passes it, in the order the sinks were
 * added, to those that want its level. The sinks here keep recent lines in memory, print to
 * stderr, or append to a file that rolls over at a size limit.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>

namespace wh {
namespace {

struct LogState {
  std::vector<std::shared_ptr<LogSink>> sinks;
  uint64_t next = 1;
  fmt::memory_buffer buffer;
};

// Built on first use, so logging also works from other files' static initializers.
LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

// At least one slot, because slots are found modulo the size.
RingLogSink::RingLogSink(size_t capacity) : lines_(std::max<size_t>(capacity, 1)) {}

void RingLogSink::Write(uint64_t n, LogLevel level, std::string_view text) {
  size_t slot = (head_ + size_) % lines_.size();
  if (size_ == lines_.size()) {
    slot = head_;
    head_ = (head_ + 1) % lines_.size();
  } else {
    ++size_;
  }
  Line& line = lines_[slot];
  line.n = n;
  line.level = level;
  line.text.assign(text);  // reuses the slot's capacity once warm
}

std::vector<RingLogSink::Line> RingLogSink::Since(uint64_t since) const {
  std::vector<Line> out;
  for (size_t i = 0; i < size_; ++i) {
    const Line& line = lines_[(head_ + i) % lines_.size()];
    if (line.n >= since) out.push_back(line);
  }
  return out;
}

bool RingLogSink::Contains(std::string_view text) const { return Count(text) > 0; }

size_t RingLogSink::Count(std::string_view text) const {
  size_t count = 0;
  for (size_t i = 0; i < size_; ++i) {
    if (lines_[(head_ + i) % lines_.size()].text.find(text) != std::string::npos) ++count;
  }
  return count;
}

void RingLogSink::Clear() {
  // Only the indices reset; the slots keep their strings' memory for reuse.
  head_ = 0;
  size_ = 0;
}

void StderrLogSink::Write(uint64_t, LogLevel level, std::string_view text) {
  // The precision bounds the print, since a string_view need not end in a null.
  std::fprintf(stderr, "%s%.*s\n",
               level == LogLevel::Error   ? "E "
               : level == LogLevel::Debug ? "D "
                                          : "",
               static_cast<int>(text.size()), text.data());
}

FileLogSink::FileLogSink(std::string path, size_t max_bytes, bool debug)
    : path_(std::move(path)), max_bytes_(max_bytes), debug_(debug) {
  Open();
}

FileLogSink::~FileLogSink() {
  if (file_) std::fclose(file_);
}

void FileLogSink::Open() {
  file_ = std::fopen(path_.c_str(), "a");
  written_ = 0;
  if (file_) {
    // An existing file is appended to, so its present size counts towards the limit.
    std::fseek(file_, 0, SEEK_END);
    written_ = static_cast<size_t>(std::max<long>(std::ftell(file_), 0));
  }
}

void FileLogSink::Write(uint64_t n, LogLevel level, std::string_view text) {
  if (!file_) return;
  // The 32 leaves room for what surrounds the text: up to 20 digits, two spaces, a letter and a
  // newline.
  if (written_ + text.size() + 32 > max_bytes_) {
    std::fclose(file_);
    std::string old = path_ + ".1";
    std::rename(path_.c_str(), old.c_str());
    Open();
    // After a failed reopen file_ stays null and later writes return at once.
    if (!file_) return;
  }
  int count = std::fprintf(file_, "%llu %s %.*s\n", static_cast<unsigned long long>(n),
                           level == LogLevel::Error   ? "E"
                           : level == LogLevel::Debug ? "D"
                                                      : "I",
                           static_cast<int>(text.size()), text.data());
  if (count > 0) written_ += static_cast<size_t>(count);
  // Flushed per line, so the lines already written outlive a crash of the process.
  std::fflush(file_);
}

void Log::AddSink(std::shared_ptr<LogSink> sink) { State().sinks.push_back(std::move(sink)); }

void Log::RemoveSink(const std::shared_ptr<LogSink>& sink) {
  auto& sinks = State().sinks;
  sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}

void Log::ClearSinks() { State().sinks.clear(); }

uint64_t Log::NextLineNumber() { return State().next; }

void Log::Write(LogLevel level, std::string_view text) {
  LogState& state = State();
  // The number is used up even if no sink wants the line, so a sink can see gaps.
  uint64_t n = state.next++;
  for (auto& sink : state.sinks) {
    if (sink->Wants(level)) sink->Write(n, level, text);
  }
}

fmt::memory_buffer& Log::Buffer() { return State().buffer; }

}  // namespace wh
