// The bridge to the host activity (on Android, the Java side; on the desktop, a recording stand-in).
// The game calls host methods by name with text arguments; failures are swallowed. Every call is
// recorded so the automation console and tests can read them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wh {

struct HostCall {
  uint64_t n = 0;  // numbered from 1
  std::string method;
  std::vector<std::string> args;
  bool failed = false;
};

class Host {
 public:
  virtual ~Host() = default;
  // Calls `method` on the host; never throws. The call is recorded whether or not it worked.
  void Call(const std::string& method, std::vector<std::string> args = {});
  const std::vector<HostCall>& Calls() const { return calls_; }
  std::vector<HostCall> CallsSince(uint64_t since) const;

 protected:
  // Returns false when the host could not run the call.
  virtual bool Deliver(const HostCall& call) = 0;

 private:
  std::vector<HostCall> calls_;
  uint64_t next_ = 1;
};

// The desktop host: logs each call and answers nothing.
class RecordingHost : public Host {
 protected:
  bool Deliver(const HostCall& call) override;
};

}  // namespace wh
