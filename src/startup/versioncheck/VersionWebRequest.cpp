/*
 * Runs the version request as a chain of attempts, with one HTTP request in flight at a time. The
 * constructor sends the first attempt and the caller then polls Process, which watches for a
 * reply, a time-out or a missing host and hands each ending to CompleteAttempt. That either keeps
 * the outcome or starts the next attempt within the same call, so the result fields describe the
 * latest attempt only.
 */
#include "startup/versioncheck/VersionWebRequest.h"

#include <exception>

#include "core/log/GLog.h"
#include "core/messaging/BusRecords.h"
#include "core/messaging/Messenger.h"
#include "engine/base/Failure.h"
#include "engine/time/Clock.h"
#include "sdk/domains/DomainsMgr.h"
#include "startup/version/CustomErrorCode.h"
#include "startup/versioncheck/VersionProcedure.h"

namespace vg::startup {

using core::GLog;
using engine::WebRequestResult;

namespace {

// The attempt's time-out is a network time-out: real seconds, also on fixed game steps.
double EngineNow() { return engine::CurrentClock().RealMonotonicSeconds(); }

// Finds the kind of failure by rethrowing the stored exception and catching it by type. A request
// without a failure, or with one of another type, gives false.
bool EndedByItsOwnTimeout(const engine::WebRequest& request) {
  if (!request.failure()) return false;
  try {
    std::rethrow_exception(request.failure());
  } catch (const engine::TimeoutFailure&) {
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

// The time-out and the number of attempts are read once here, so later changes in the owner don't
// affect a running request. Both must be set before SendAttempt uses them.
VersionWebRequest::VersionWebRequest(VersionProcedure& owner)
    : m_versionProcedure(owner), m_Timeout(owner.Timeout()), m_urlCount(owner.RequestUrlCount()) {
  SendAttempt();
}

VersionWebRequest::~VersionWebRequest() { Dispose(); }

void VersionWebRequest::Dispose() {
  // Only a running request needs the abort. Once the pointer is reset, text() gives an empty
  // string.
  if (request && !request->IsDone()) request->Abort();
  request.reset();
}

void VersionWebRequest::SendAttempt() {
  // Clearing the flag is what keeps Process polling when CompleteAttempt starts another attempt.
  m_isDone = false;
  ++requestTimes_;
  m_RequestTime = EngineNow();
  m_Url = m_versionProcedure.GetRequestUrlByRecursion();
  GLog::Debug("[PRODUCE][VersionProcedure] Request url: " + m_Url);
  m_TimedOut = false;
  m_Result = WebRequestResult::InProgress;
  m_ResponseCode = 0;
  m_Error.clear();
  request.reset();
  // Without a host there is nothing to connect to: the attempt ends as a connection error on the
  // next Process, a frame later, like any other failed connection.
  if (VersionProcedure::CurRequestHost().empty()) return;
  request = engine::WebRequest::Get(m_Url);
  request->SetTimeout(m_Timeout);
  request->SetMaxBodyBytes(kMaxReplyBytes);
  request->Send();
}

bool VersionWebRequest::Process() {
  if (m_isDone) return true;
  if (!request) {
    m_Result = WebRequestResult::ConnectionError;
    m_Error = kNoHostError;
    CompleteAttempt(false);
  } else if (request->IsDone()) {
    m_Result = request->result();
    m_ResponseCode = request->responseCode();
    m_Error = request->error();
    // The HTTP layer's own time-out (the same length) is a time-out of the attempt too.
    CompleteAttempt(EndedByItsOwnTimeout(*request));
  } else if (EngineNow() - m_RequestTime > m_Timeout) {
    request->Abort();
    m_Result = request->result();
    m_ResponseCode = request->responseCode();
    m_Error = request->error();
    CompleteAttempt(true);
  }
  // Not simply true: CompleteAttempt may just have sent the next attempt, which sets the flag back
  // to false.
  return m_isDone;
}

bool VersionWebRequest::Failed() const {
  return m_TimedOut || m_Result == WebRequestResult::ConnectionError || m_Result == WebRequestResult::ProtocolError ||
         m_Result == WebRequestResult::DataProcessingError;
}

const std::string& VersionWebRequest::text() const {
  // The function returns a reference, so the empty case needs a string that outlives the call.
  static const std::string kEmpty;
  return request ? request->downloadedText() : kEmpty;
}

void VersionWebRequest::CompleteAttempt(bool timedOut) {
  m_isDone = true;
  m_TimedOut = timedOut;
  // A timed-out attempt must not leave InProgress behind as its final result.
  if (timedOut && m_Result == WebRequestResult::InProgress) m_Result = WebRequestResult::ConnectionError;
  if (!Failed()) {
    GLog::InfoFormat("end request version info, try count: {0}", requestTimes_);
    return;
  }
  const std::string& host = VersionProcedure::CurRequestHost();
  // Marked before the count is tested, so the last attempt's host is marked too.
  if (!host.empty()) sdk::DomainsMgr::Instance().MarkFail(sdk::DomainService::GameApi, host);
  // With a count of 3, failures 1 and 2 are reported and followed by a new attempt, while failure
  // 3 stands as the outcome.
  if (requestTimes_ >= m_urlCount) return;
  // Must come before SendAttempt, which overwrites the URL, error, response code and time-out flag
  // that the record is built from.
  ReportFailedAttempt();
  Dispose();
  SendAttempt();
}

void VersionWebRequest::ReportFailedAttempt() const {
  core::ThinkingAnalyInfo info;
  info.eventName = m_TimedOut ? "game_update_request_timeout" : "game_update_request_error";
  info.msg = m_Error;
  info.url = m_Url;
  info.customCode = CustomErrorCode::Version_Request_Time_Out;
  info.code = m_ResponseCode;
  core::Messenger::Broadcast<core::ThinkingAnalyInfo>(
      m_TimedOut ? "ON_VERSION_REQUEST_TIME_OUT" : "ON_VERSION_REQUEST_ERROR", info);
  GLog::Info("Request url timeout!");
}

}  // namespace vg::startup
