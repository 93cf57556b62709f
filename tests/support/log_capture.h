// Attaches an in-memory log sink for the life of a test.
#pragma once

#include <memory>

#include "engine/core/log.h"

namespace wh::test {

class LogCapture {
 public:
  LogCapture() { Log::AddSink(sink_); }
  ~LogCapture() { Log::RemoveSink(sink_); }
  const RingLogSink& Lines() const { return *sink_; }

 private:
  std::shared_ptr<RingLogSink> sink_ = std::make_shared<RingLogSink>();
};

}  // namespace wh::test
