/*
 * Drives one request through repeated Step calls. A completed request goes to
 * PingUtil::HandleMeasurementResult, which adds to the shared list or reports the failure; an
 * overdue one is broadcast as a time-out and adds nothing. Both paths and the destructor end in
 * Finish, after which Step only returns true.
 */
#include "net/ping/LatencyProbe.h"

#include <utility>

#include "core/log/GLog.h"
#include "core/messaging/BusRecords.h"
#include "core/messaging/Messenger.h"
#include "core/messaging/MessengerType.h"
#include "engine/net/WebRequest.h"
#include "engine/time/WallClock.h"
#include "net/ping/PingUtil.h"

namespace vg::net {

LatencyProbe::LatencyProbe(std::string url, int requestTimeout,
                           std::shared_ptr<std::vector<PingResult>> results)
    : m_Url(std::move(url)), m_RequestTimeout(requestTimeout), m_Results(std::move(results)) {}

LatencyProbe::~LatencyProbe() { Finish(); }

bool LatencyProbe::Step() {
  if (m_Finished) return true;
  if (!m_Request) {
    m_Request = engine::WebRequest::Head(m_Url);
    // Read before Send, so time spent inside Send counts toward the latency and the time-out.
    m_StartMillis = engine::WallClock::UnixMillis();
    m_Request->Send();
  }
  // Checked before the time-out, so an answer first noticed on a late frame still counts.
  if (m_Request->IsDone()) {
    PingUtil::HandleMeasurementResult(*m_Request, m_Url, m_StartMillis, *m_Results);
    Finish();
    return true;
  }
  const double elapsedSeconds = static_cast<double>(engine::WallClock::UnixMillis() - m_StartMillis) / 1000.0;
  // With a limit of 3, 2999 ms keeps waiting and 3000 ms ends the probe.
  if (elapsedSeconds >= m_RequestTimeout) {
    core::GLog::Warning(m_Url + " 请求超时");
    core::ThinkingAnalyInfo info;
    info.eventName = std::string(core::MessengerType::EN_PING_URL_TIME_OUT);
    // The error and response code must be copied before Finish, which releases the request.
    info.msg = m_Request->error();
    info.url = m_Url;
    info.code = m_Request->responseCode();
    core::Messenger::Broadcast<core::ThinkingAnalyInfo>(core::MessengerType::ON_PING_URL_TIME_OUT, info);
    Finish();
    return true;
  }
  return false;
}

void LatencyProbe::Finish() {
  m_Finished = true;
  if (!m_Request) return;
  if (!m_Request->IsDone()) m_Request->Abort();
  m_Request.reset();
}

}  // namespace vg::net
