#pragma once
// One version request with host fail-over: one attempt per candidate game-API host (at least
// one), each at most `Timeout` seconds of engine time, the next host at once after a failure. An
// attempt that fails while hosts remain marks its host failed and sends its analytics record
// ("ON_VERSION_REQUEST_TIME_OUT" / "ON_VERSION_REQUEST_ERROR"); the last attempt's outcome is the
// request's.
//
//   VersionWebRequest request(procedure);                  // sends the first attempt
//   engine::WaitUntil done{[&] { return request.Process(); }};
//   co_await done;                                         // Process runs once per frame
//   if (request.Failed()) ... request.result(), responseCode(), error()
//   else Parse(request.text());
//
// Replies above kMaxReplyBytes end the attempt as a data-processing error. The request URL
// carries the player and device ids and is logged at debug level only. Main thread; destroying
// the request aborts its running attempt.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/net/WebRequest.h"

namespace vg::startup {

class VersionProcedure;

class VersionWebRequest {
 public:
  static constexpr std::uint64_t kMaxReplyBytes = 1u << 20;
  // The error text of an attempt that had no host to go to.
  static constexpr const char* kNoHostError = "No game API host";

  explicit VersionWebRequest(VersionProcedure& owner);
  ~VersionWebRequest();
  VersionWebRequest(const VersionWebRequest&) = delete;
  VersionWebRequest& operator=(const VersionWebRequest&) = delete;

  // Advances the request; true once the last attempt has ended.
  bool Process();
  bool isDone() const { return m_isDone; }
  // Aborts the running attempt.
  void Dispose();

  // The last attempt's outcome (valid once done).
  bool Failed() const;
  bool TimedOut() const { return m_TimedOut; }
  engine::WebRequestResult result() const { return m_Result; }
  long responseCode() const { return m_ResponseCode; }
  const std::string& error() const { return m_Error; }
  const std::string& text() const;
  int requestTimes() const { return requestTimes_; }
  const std::string& url() const { return m_Url; }

 private:
  void SendAttempt();
  void CompleteAttempt(bool timedOut);
  void ReportFailedAttempt() const;

  VersionProcedure& m_versionProcedure;
  int m_Timeout = 0;
  int m_urlCount = 1;
  std::string m_Url;
  double m_RequestTime = 0.0;
  std::shared_ptr<engine::WebRequest> request;
  int requestTimes_ = 0;
  bool m_isDone = false;

  // The completed attempt.
  bool m_TimedOut = false;
  engine::WebRequestResult m_Result = engine::WebRequestResult::InProgress;
  long m_ResponseCode = 0;
  std::string m_Error;
};

}  // namespace vg::startup
