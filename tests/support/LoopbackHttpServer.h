#pragma once
// An HTTP server on 127.0.0.1 with an ephemeral port, for tests of code that talks HTTP. Register
// handlers on server() before Start(); Record() keeps what a handler saw for later checks.
//
//   LoopbackHttpServer http;
//   http.server().Post("/log", [&](const httplib::Request& req, httplib::Response& res) {
//     http.Record(req);
//     res.set_content("ok", "text/plain");
//   });
//   http.Start();
//   auto request = engine::WebRequest::Post(http.Url("/log"), "body");
//
// A handler that must not answer yet calls WaitUntilReleased(); Release() (and the destructor)
// lets it go, so a stalled response never needs a sleep.

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vg::test {

struct RecordedRequest {
  std::string method;
  std::string path;
  std::multimap<std::string, std::string> headers;  // names in lower case
  std::string body;

  // The first value of a header (name in any case); empty when absent.
  std::string Header(const std::string& name) const;
  bool HasHeader(const std::string& name) const;
};

// How ServeFile answers. Byte positions count from the start of the file.
struct ServeOptions {
  bool honourRange = true;       // false: a ranged request gets 200 and the whole body
  std::int64_t dropAtByte = -1;  // the connection is cut once the body reaches this byte
  std::int64_t stallAtByte = -1; // the body stops here until ReleaseStall (or the destructor)
  std::size_t dripBytes = 0;     // with dripMicros: chunks this large...
  int dripMicros = 0;            // ...this far apart (server time, the client is not slowed)
  std::deque<int> statuses;      // one per request, first to last (e.g. 503, 503); then 200
  // Non-zero: a request resuming at N > 0 ("bytes=N-") gets a 206 for the bytes from N + this on, as a
  // broken cache might, with a Content-Range that says so.
  std::int64_t misplaceRangeBy = 0;
};

class LoopbackHttpServer {
 public:
  LoopbackHttpServer();
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  httplib::Server& server() { return m_Server; }
  // Binds and starts serving on a thread of its own.
  void Start();
  int port() const { return m_Port; }
  std::string Url(const std::string& path) const;

  void Record(const httplib::Request& request);
  std::vector<RecordedRequest> Requests() const;

  void WaitUntilReleased();
  void Release();

  // Serves `body` under GET `path` as a file server would (Content-Length, Range), with the
  // faults of `options`. Register before Start; SetServeOptions may change them while serving.
  void ServeFile(const std::string& path, std::shared_ptr<const std::string> body, ServeOptions options = {});
  void SetServeOptions(ServeOptions options);
  // Ends every stalled body (and every later stall at once).
  void ReleaseStall();
  // Connections answering ServeFile right now, and the most seen at once.
  int ActiveTransfers() const { return m_ActiveTransfers.load(); }
  int MaxActiveTransfers() const { return m_MaxActiveTransfers.load(); }
  // Body bytes ServeFile has sent in total.
  std::int64_t BytesServed() const { return m_BytesServed.load(); }

 private:
  httplib::Server m_Server;
  std::thread m_Thread;
  int m_Port = -1;
  mutable std::mutex m_Mutex;
  std::condition_variable m_ReleasedChanged;
  bool m_Released = false;
  std::vector<RecordedRequest> m_Requests;

  ServeOptions m_ServeOptions;  // guarded by m_Mutex
  bool m_StallReleased = false; // guarded by m_Mutex
  std::atomic<int> m_ActiveTransfers{0};
  std::atomic<int> m_MaxActiveTransfers{0};
  std::atomic<std::int64_t> m_BytesServed{0};
};

// A port on 127.0.0.1 that refuses connections: bound, never listening, held until destroyed.
class RefusingPort {
 public:
  RefusingPort();
  ~RefusingPort();
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;
  int port() const { return m_Port; }
  std::string Url(const std::string& path) const;

 private:
  int m_Fd = -1;
  int m_Port = -1;
};

}  // namespace vg::test
