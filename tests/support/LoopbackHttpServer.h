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

#include <condition_variable>
#include <map>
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

 private:
  httplib::Server m_Server;
  std::thread m_Thread;
  int m_Port = -1;
  mutable std::mutex m_Mutex;
  std::condition_variable m_ReleasedChanged;
  bool m_Released = false;
  std::vector<RecordedRequest> m_Requests;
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
