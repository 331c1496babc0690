#pragma once
// Runs the runtime's web requests: one libcurl multi handle, pumped without blocking once per
// frame in the frame phase "WebRequests" (appended when the driver is created, which happens on
// the first Send). Completions, time-outs and callbacks are handled there too.
//
// The driver keeps only weak references to its requests; a request that goes away takes its
// transfer out of the multi handle itself. When the runtime shuts down every request still
// running is aborted ("Request aborted") without its callback. Main thread only.

#include <cstddef>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "engine/loop/FrameLoop.h"
#include "engine/loop/Runtime.h"
#include "engine/net/WebRequest.h"

namespace vg::engine {

class WebRequestDriver final : public RuntimeExtension {
 public:
  static constexpr const char* kPhaseName = "WebRequests";

  explicit WebRequestDriver(Runtime& runtime);
  ~WebRequestDriver() override;
  WebRequestDriver(const WebRequestDriver&) = delete;
  WebRequestDriver& operator=(const WebRequestDriver&) = delete;

  // Waits at most `timeoutMs` for socket activity of the running requests (the whole time when
  // none runs). For loops that step frames without a frame pacing of their own, such as tests.
  void WaitForActivity(int timeoutMs);
  // Requests sent and not yet finished.
  std::size_t RunningCount() const { return m_Entries.size(); }

  // Transport settings for requests started from now on. An empty CA file keeps the system's
  // certificate store; peers are always verified. A connect-to entry "HOST:PORT:CONNECT-HOST:
  // CONNECT-PORT" sends connections for HOST:PORT to the other address while the name, the
  // certificate check and the Host header stay HOST's (test servers on loopback, pinned hosts).
  void SetCaCertificateFile(std::string path) { m_CaFile = std::move(path); }
  void SetConnectTo(std::vector<std::string> entries) { m_ConnectTo = std::move(entries); }

 private:
  friend class WebRequest;

  struct Entry {
    std::weak_ptr<WebRequest> request;
    void* easy = nullptr;
    bool curlDone = false;
    int curlCode = 0;
  };

  void Start(WebRequest& request);
  void Abort(WebRequest& request);
  void Detach(WebRequest& request);

  static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* transfer);
  static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* transfer);
  static std::size_t StoreBody(WebRequest::Transfer& transfer, char* data, std::size_t bytes);

  void Pump();
  void Complete(WebRequest& request, const Entry& entry);
  // Ends a request: the outcome is stored, the transfer released and the callback queued.
  void Finish(WebRequest& request, WebRequestResult result, std::string error,
              std::exception_ptr failure);
  void ReleaseTransfer(WebRequest& request);
  void UpdateProgress(WebRequest& request);
  void DeliverCallbacks();

  Runtime& m_Runtime;
  void* m_Multi = nullptr;
  FrameLoop::PhaseId m_Phase = 0;
  std::vector<Entry> m_Entries;
  std::vector<std::weak_ptr<WebRequest>> m_PendingCallbacks;
  std::string m_CaFile;
  std::vector<std::string> m_ConnectTo;
};

}  // namespace vg::engine
