// The engine log: information and error lines, one message per call, to every attached sink.
// Sinks are bounded (in-memory ring, size-capped rotating file) because some lines are written each frame.
#pragma once

#include <fmt/format.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace wh {

// Debug lines are the chatty ones (written every frame); only sinks that want them get them.
enum class LogLevel { Debug, Info, Error };

// Receives each finished line it wants. `n` numbers the lines of the process from 1.
class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(uint64_t n, LogLevel level, std::string_view text) = 0;
  virtual bool Wants(LogLevel) const { return true; }
};

// Keeps the last `capacity` lines in memory; tests and the automation console read it.
class RingLogSink : public LogSink {
 public:
  struct Line {
    uint64_t n = 0;
    LogLevel level = LogLevel::Info;
    std::string text;
  };
  explicit RingLogSink(size_t capacity = 4096);
  void Write(uint64_t n, LogLevel level, std::string_view text) override;
  // Lines numbered `since` or later that are still held, oldest first.
  std::vector<Line> Since(uint64_t since) const;
  // True when some line holds `text` as a substring.
  bool Contains(std::string_view text) const;
  size_t Count(std::string_view text) const;
  void Clear();

 private:
  std::vector<Line> lines_;
  size_t head_ = 0;  // slot of the oldest line once the ring is full
  size_t size_ = 0;
};

// Writes lines to stderr, prefixed with "E " for errors and "D " for debug lines, which it takes only
// when asked.
class StderrLogSink : public LogSink {
 public:
  explicit StderrLogSink(bool debug = false) : debug_(debug) {}
  void Write(uint64_t n, LogLevel level, std::string_view text) override;
  bool Wants(LogLevel level) const override { return debug_ || level != LogLevel::Debug; }

 private:
  bool debug_;
};

// Appends lines to a file; when it grows past `max_bytes` it is renamed to "<path>.1" (replacing
// the previous one) and a new file is started, so at most two files of that size exist.
class FileLogSink : public LogSink {
 public:
  // Debug lines only with `debug`.
  FileLogSink(std::string path, size_t max_bytes, bool debug = false);
  ~FileLogSink() override;
  void Write(uint64_t n, LogLevel level, std::string_view text) override;
  bool Wants(LogLevel level) const override { return debug_ || level != LogLevel::Debug; }
  bool IsOpen() const { return file_ != nullptr; }

 private:
  void Open();
  std::string path_;
  size_t max_bytes_;
  bool debug_;
  size_t written_ = 0;
  std::FILE* file_ = nullptr;
};

// Process-wide log. Main thread only, like the rest of the engine.
class Log {
 public:
  static void AddSink(std::shared_ptr<LogSink> sink);
  static void RemoveSink(const std::shared_ptr<LogSink>& sink);
  static void ClearSinks();
  // The number the next line will get.
  static uint64_t NextLineNumber();

  static void Write(LogLevel level, std::string_view text);

  // A line for the in-memory ring (and for stderr and the file when the game runs with --debug-log).
  template <typename... Args>
  static void Debug(fmt::format_string<Args...> format, Args&&... args) {
    Format(LogLevel::Debug, format, std::forward<Args>(args)...);
  }
  template <typename... Args>
  static void Info(fmt::format_string<Args...> format, Args&&... args) {
    Format(LogLevel::Info, format, std::forward<Args>(args)...);
  }
  template <typename... Args>
  static void Error(fmt::format_string<Args...> format, Args&&... args) {
    Format(LogLevel::Error, format, std::forward<Args>(args)...);
  }

 private:
  template <typename... Args>
  static void Format(LogLevel level, fmt::format_string<Args...> format, Args&&... args) {
    fmt::memory_buffer& buffer = Buffer();
    buffer.clear();
    fmt::format_to(std::back_inserter(buffer), format, std::forward<Args>(args)...);
    Write(level, std::string_view(buffer.data(), buffer.size()));
  }
  static fmt::memory_buffer& Buffer();
};

}  // namespace wh
