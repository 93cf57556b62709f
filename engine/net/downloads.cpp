/*
 * Runs queued downloads one after another on a worker thread. Get queues a job, Work fetches it
 * and moves it to finished_, and BeginFrame copies the outcome into the Download the caller holds.
 * The mutex guards the two queues only; a Download is written in BeginFrame alone, so code on that
 * same thread reads it without a lock.
 */
#include "engine/net/downloads.h"

#include <curl/curl.h>

namespace wh {

DownloadSystem::DownloadSystem() : DownloadSystem(CurlFetch) {}

// The thread starts in this initialiser; worker_ is declared last so that the queues, mutex and
// stop flag exist before Work uses them.
DownloadSystem::DownloadSystem(Fetcher fetcher) : fetcher_(std::move(fetcher)), worker_([this] { Work(); }) {}

DownloadSystem::~DownloadSystem() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex although it is atomic: otherwise the worker could test the condition,
    // miss the change and the notify, and sleep on while join waits forever.
    stop_ = true;
  }
  wake_.notify_all();
  // Returns once the fetcher does. Jobs still queued are dropped, and their Downloads keep `done`
  // false.
  worker_.join();
}

std::shared_ptr<const Download> DownloadSystem::Get(std::string url, DownloadLimits limits) {
  auto result = std::make_shared<Download>();
  {
    std::lock_guard lock(mutex_);
    queued_.push_back({std::move(url), limits, result, {}});
  }
  wake_.notify_one();
  return result;
}

void DownloadSystem::BeginFrame() {
  std::vector<Job> done;
  {
    std::lock_guard lock(mutex_);
    // Swapping keeps the lock short; the results are filled in after it is released.
    done.swap(finished_);
  }
  for (Job& job : done) {
    job.result->ok = job.outcome.ok;
    job.result->body = std::move(job.outcome.body);
    job.result->error = std::move(job.outcome.error);
    job.result->done = true;
  }
}

void DownloadSystem::Work() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stop_ || !queued_.empty(); });
    // Tested before the queue, so stopping starts no further job.
    if (stop_) return;
    Job job = std::move(queued_.front());
    queued_.pop_front();
    // Released during the fetch, so Get and BeginFrame never wait for the network.
    lock.unlock();
    job.outcome = fetcher_(job.url, job.limits, stop_);
    lock.lock();
    finished_.push_back(std::move(job));
  }
}

namespace {

struct Transfer {
  std::string body;
  size_t max_bytes = 0;
  bool too_large = false;
  const std::atomic<bool>* stop = nullptr;
};

size_t Write(char* data, size_t size, size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  // A chunk that would pass the cap is refused whole: with a cap of 65536 and 60000 bytes held,
  // 16384 more give 76384 and end the transfer. Reaching the cap exactly is allowed.
  if (transfer.body.size() + bytes > transfer.max_bytes) {
    transfer.too_large = true;
    return 0;  // ends the transfer
  }
  transfer.body.append(data, bytes);
  return bytes;
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  // A nonzero result makes libcurl abort the transfer.
  return static_cast<Transfer*>(user)->stop->load() ? 1 : 0;
}

}  // namespace

FetchOutcome CurlFetch(const std::string& url, const DownloadLimits& limits, const std::atomic<bool>& stop) {
  // The result is kept, so after a failed start every later call fails too.
  static const CURLcode init = curl_global_init(CURL_GLOBAL_DEFAULT);  // once, on the worker thread
  if (init != CURLE_OK) return {false, "", "libcurl could not start"};
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return {false, "", "libcurl could not start"};
  Transfer transfer{"", limits.max_bytes, false, &stop};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 3L);
  // Keeps libcurl from using signals for timeouts, which does not suit a multi-threaded program.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  // Turns HTTP statuses of 400 and above into errors instead of handing over the error page as the
  // body.
  curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, std::min(limits.timeout_seconds, 5L));
  curl_easy_setopt(c, CURLOPT_TIMEOUT, limits.timeout_seconds);
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.max_bytes));
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Write);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, Progress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
  // libcurl calls Progress only with this set to 0; without it `stop` would go unnoticed.
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  const CURLcode code = curl_easy_perform(c);
  // Tested before the general error: a chunk refused by Write comes back as a plain write error,
  // which would hide the reason.
  if (transfer.too_large || code == CURLE_FILESIZE_EXCEEDED) {
    return {false, "", "larger than " + std::to_string(limits.max_bytes) + " bytes"};
  }
  if (code != CURLE_OK) return {false, "", curl_easy_strerror(code)};
  return {true, std::move(transfer.body), ""};
}

}  // namespace wh
