#pragma once
// An HTTP server on 127.0.0.1 (ephemeral port) for the latency probes. Each path answers with
// its configured status once the test opens its gate, so the test decides when a reply leaves;
// a path whose gate stays shut stalls. Closed gates are opened when the server goes away.

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vg::test {

class TestHttpServer {
 public:
  TestHttpServer();
  ~TestHttpServer();
  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;

  std::string Url(const std::string& path) const;
  // 200 unless set.
  void SetStatus(const std::string& path, int status);
  void Open(const std::string& path);
  // Requests received so far, as "METHOD /path".
  std::vector<std::string> Requests() const;
  bool WaitForRequests(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(5));

 private:
  void AcceptLoop();
  void Serve(int fd);

  int m_ListenFd = -1;
  int m_Port = 0;
  std::thread m_AcceptThread;
  mutable std::mutex m_Mutex;
  std::condition_variable m_Changed;
  std::map<std::string, int> m_Status;          // guarded
  std::map<std::string, bool> m_Open;           // guarded
  std::vector<std::string> m_Requests;          // guarded
  std::vector<std::thread> m_Workers;           // guarded
  std::vector<int> m_Connections;               // guarded
  bool m_Stopping = false;                      // guarded
};

}  // namespace vg::test
