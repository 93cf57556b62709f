// Downloads: only http and https, the size cap whether or not the server announces a length, a server that
// never answers, and results that reach the main thread only at the start of a frame.
#include "engine/net/downloads.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace wh {
namespace {

// A one-connection HTTP server on 127.0.0.1 that sends `response` (or nothing, holding the connection)
// after reading the request.
class OneShotServer {
 public:
  // Listens before the thread starts, so a client may connect as soon as the constructor returns:
  // the connection waits in the queue until accept takes it.
  explicit OneShotServer(std::string response, bool answer = true) : response_(std::move(response)) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    // The port stays 0, which lets the system choose a free one; getsockname then reads back the
    // number for Url.
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener_, 1);
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // `answer` is copied because the parameter is gone once the constructor returns, while the
    // thread may still run. `response_` is reached through `this`, so the object must outlive the
    // thread.
    thread_ = std::thread([this, answer] {
      int client = accept(listener_, nullptr, nullptr);
      // Reached when the destructor shuts the listener down before any client has come.
      if (client < 0) return;
      char buffer[4096];
      (void)!read(client, buffer, sizeof buffer);
      if (answer) {
        (void)!write(client, response_.data(), response_.size());
      } else {
        (void)!read(client, buffer, sizeof buffer);  // until the client gives up
      }
      close(client);
    });
  }
  ~OneShotServer() {
    // Shutting down comes first because it wakes an accept that is still waiting; without it the
    // join could wait forever. Joining last keeps `response_` alive while the thread may be
    // sending it.
    shutdown(listener_, SHUT_RDWR);
    close(listener_);
    thread_.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/list.txt"; }

 private:
  std::string response_;
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
};

// Without a length the body ends where the connection closes, so the client cannot know its size
// in advance.
std::string Response(const std::string& body, bool with_length) {
  std::string head = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
  if (with_length) head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  return head + "\r\n" + body;
}

// The stop flag for fetches that nobody abandons: it stays false, so only the limits can cut them
// short.
const std::atomic<bool> kGoOn{false};

TEST(CurlFetchTest, OnlyHttpAndHttpsAreFetched) {
  for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1/x",
                          "market://details?id=a.b", "", "not an address"}) {
    FetchOutcome outcome = CurlFetch(url, {}, kGoOn);
    EXPECT_FALSE(outcome.ok) << url;
    EXPECT_TRUE(outcome.body.empty()) << url;
  }
}

TEST(CurlFetchTest, ABodyWithinTheCapArrivesWhole) {
  OneShotServer server(Response("https://a.test/p.png;com.a.b\n", true));
  FetchOutcome outcome = CurlFetch(server.Url(), {1024, 5}, kGoOn);
  EXPECT_TRUE(outcome.ok) << outcome.error;
  EXPECT_EQ(outcome.body, "https://a.test/p.png;com.a.b\n");
}

TEST(CurlFetchTest, TheSizeCapHoldsWithAndWithoutAnAnnouncedLength) {
  for (bool with_length : {true, false}) {
    // 5000 bytes against a cap of 1000. The body must come back empty, not cut to its first 1000
    // bytes.
    OneShotServer server(Response(std::string(5000, 'x'), with_length));
    FetchOutcome outcome = CurlFetch(server.Url(), {1000, 5}, kGoOn);
    EXPECT_FALSE(outcome.ok) << "length announced: " << with_length;
    EXPECT_TRUE(outcome.body.empty());
  }
}

TEST(CurlFetchTest, AServerThatNeverAnswersRunsOutOfTime) {
  OneShotServer server("", false);
  // The server holds the connection open without a byte, so only the time limit, here 1, can end
  // the fetch.
  FetchOutcome outcome = CurlFetch(server.Url(), {1000, 1}, kGoOn);
  EXPECT_FALSE(outcome.ok);
}

TEST(DownloadSystemTest, ResultsArriveOnlyAtTheStartOfAFrame) {
  // Atomic because the fetch function runs off the test's thread, which waits on this count.
  std::atomic<int> fetched{0};
  DownloadSystem downloads([&](const std::string& url, const DownloadLimits&, const std::atomic<bool>&) {
    ++fetched;
    return FetchOutcome{true, "body of " + url, ""};
  });
  std::shared_ptr<const Download> a = downloads.Get("http://a.test/");
  std::shared_ptr<const Download> b = downloads.Get("http://b.test/");
  while (fetched < 2) std::this_thread::yield();
  std::this_thread::sleep_for(std::chrono::milliseconds(5));  // the worker files the second result
  EXPECT_FALSE(a->done) << "not before the frame hands it over";
  downloads.BeginFrame();
  ASSERT_TRUE(a->done && b->done);
  EXPECT_EQ(a->body, "body of http://a.test/");
  EXPECT_EQ(b->body, "body of http://b.test/");
}

TEST(DownloadSystemTest, ADownloadUnderWayIsAbandonedWhenTheSystemGoes) {
  std::atomic<bool> started{false};
  // Declared outside the block so that the download can still be inspected after its system is
  // gone.
  std::shared_ptr<const Download> pending;
  {
    // This fetch returns only once `stop` turns true, so leaving the block depends on the system's
    // destructor raising it.
    DownloadSystem downloads([&](const std::string&, const DownloadLimits&, const std::atomic<bool>& stop) {
      started = true;
      while (!stop) std::this_thread::yield();
      return FetchOutcome{false, "", "stopped"};
    });
    pending = downloads.Get("http://slow.test/");
    while (!started) std::this_thread::yield();
  }
  // No frame began after the fetch ended, so its outcome was never handed over.
  EXPECT_FALSE(pending->done);
}

}  // namespace
}  // namespace wh
