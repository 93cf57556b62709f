/*
 * Numbers each host call, hands it to the subclass's Deliver and keeps the outcome in a history
 * that CallsSince filters by number.
 */
#include "engine/core/host.h"

#include "engine/core/log.h"

#include <fmt/ranges.h>

namespace wh {

void Host::Call(const std::string& method, std::vector<std::string> args) {
  HostCall call{next_++, method, std::move(args), false};
  try {
    call.failed = !Deliver(call);
  } catch (...) {
    call.failed = true;
  }
  // Call 10001 drops entries 1 to 5000, so numbers keep rising while the history starts at 5001.
  if (calls_.size() >= 10000) calls_.erase(calls_.begin(), calls_.begin() + 5000);  // bounded history
  calls_.push_back(std::move(call));
}

std::vector<HostCall> Host::CallsSince(uint64_t since) const {
  std::vector<HostCall> out;
  for (const HostCall& c : calls_) {
    if (c.n >= since) out.push_back(c);
  }
  return out;
}

bool RecordingHost::Deliver(const HostCall& call) {
  Log::Info("host call {}({})", call.method, fmt::join(call.args, ", "));
  return true;
}

}  // namespace wh
