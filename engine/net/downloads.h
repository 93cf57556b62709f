// Downloads by address on a worker thread, handed to the main thread at the start of a frame. What comes
// back is untrusted: only http and https, capped in size and in time, and the caller checks the content.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine.h"

namespace wh {

struct DownloadLimits {
  size_t max_bytes = 64 * 1024;
  long timeout_seconds = 10;  // the whole transfer, connecting included
};

// What one download gave; read it once `done` is set (on the main thread).
struct Download {
  bool done = false;
  bool ok = false;
  std::string body;
  std::string error;  // why it failed
};

struct FetchOutcome {
  bool ok = false;
  std::string body;
  std::string error;
};

// Fetches `url` within `limits`; gives up early when `stop` turns true. Runs on the worker thread.
using Fetcher = std::function<FetchOutcome(const std::string& url, const DownloadLimits& limits,
                                           const std::atomic<bool>& stop)>;

class DownloadSystem : public EngineSystem {
 public:
  // Downloads with libcurl.
  DownloadSystem();
  // Downloads with `fetcher` (tests).
  explicit DownloadSystem(Fetcher fetcher);
  ~DownloadSystem() override;  // abandons what is under way and waits for the worker
  DownloadSystem(const DownloadSystem&) = delete;
  DownloadSystem& operator=(const DownloadSystem&) = delete;

  // Queues a download; the result is filled in at the start of a later frame.
  std::shared_ptr<const Download> Get(std::string url, DownloadLimits limits = {});

  // Hands the finished downloads over (frame stage 1).
  void BeginFrame() override;

 private:
  struct Job {
    std::string url;
    DownloadLimits limits;
    std::shared_ptr<Download> result;
    FetchOutcome outcome;
  };
  void Work();

  Fetcher fetcher_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> queued_;
  std::vector<Job> finished_;
  std::atomic<bool> stop_{false};
  std::thread worker_;
};

// The libcurl fetcher: http and https only (redirects too, at most 3), the size cap kept while the body
// arrives as well as from the announced length.
FetchOutcome CurlFetch(const std::string& url, const DownloadLimits& limits, const std::atomic<bool>& stop);

}  // namespace wh
