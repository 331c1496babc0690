/*
 * Turns a list of URLs into a ranking over several frames. A pass creates one LatencyProbe per
 * non-empty URL and steps them together; those that succeed append to a list shared only within
 * that pass. The list is then sorted and handed to the ping server, and the outer routine starts
 * another pass while the ranking is empty. A failed request is broadcast and logged but leaves no
 * entry.
 */
#include "net/ping/PingUtil.h"

#include <algorithm>
#include <utility>

#include "core/log/GLog.h"
#include "core/messaging/BusRecords.h"
#include "core/messaging/Messenger.h"
#include "core/messaging/MessengerType.h"
#include "engine/net/WebRequest.h"
#include "engine/time/WallClock.h"

namespace vg::net {

using core::GLog;

engine::Routine PingUtil::SelectValidRequestUrls(IPingServer& pingServer, std::vector<std::string> urls,
                                                 int requestTimeout) {
  constexpr int kMaxTries = 3;
  int tries = 1;
  int timeoutOffset = 0;
  // Routines are named before they are awaited: g++ 12 destroys temporaries of a co_await
  // operand twice.
  engine::Routine firstPass = SelectValidUrls(pingServer, urls, requestTimeout);
  co_await firstPass;
  for (;;) {
    while (!pingServer.IsDone()) co_await engine::NextFrame{};
    if (!pingServer.Results().empty()) co_return;
    if (tries >= kMaxTries) co_return;
    ++tries;
    timeoutOffset += 2;
    // With requestTimeout 3, the three possible passes use 3, 5 and 7 seconds.
    engine::Routine nextPass = SelectValidUrls(pingServer, urls, requestTimeout + timeoutOffset);
    co_await nextPass;
    co_await engine::NextFrame{};
  }
}

// The URLs are taken by value because the coroutine frame needs its own copy across suspensions; a
// reference to the caller's list could dangle. The ping server is held by reference only.
engine::Routine PingUtil::SelectValidUrls(IPingServer& pingServer, std::vector<std::string> urls,
                                          int requestTimeout) {
  if (urls.empty()) {
    pingServer.SetIsDone(true);
    pingServer.SetResults({});
    GLog::Error("检测输入地址是否有效");
    co_return;
  }
  // Lowered before the first wait, so the done flag of an earlier pass is not mistaken for this
  // one's.
  pingServer.SetIsDone(false);
  // This pass's own list: another ranking running at the same time never sees it.
  auto results = std::make_shared<std::vector<PingResult>>();
  std::vector<std::unique_ptr<LatencyProbe>> probes;
  for (const std::string& url : urls) {
    // Duplicate URLs each get a probe and can therefore appear twice in the ranking.
    if (!url.empty()) probes.push_back(std::make_unique<LatencyProbe>(url, requestTimeout, results));
  }
  engine::Routine completion = WaitForCompletion(std::move(probes));
  co_await completion;
  // Results are stored before the done flag is raised, so whoever waits for IsDone then finds this
  // pass's ranking.
  pingServer.SetResults(SortResults(urls, *results));
  pingServer.SetIsDone(true);
}

engine::Routine PingUtil::MeasureSingleServerLatency(std::string url, int requestTimeout,
                                                     std::shared_ptr<std::vector<PingResult>> results) {
  // The probe lives in the coroutine frame, so destroying the frame midway runs its destructor,
  // which aborts a request still under way.
  LatencyProbe probe(std::move(url), requestTimeout, std::move(results));
  while (!probe.Step()) co_await engine::NextFrame{};
}

engine::Routine PingUtil::WaitForCompletion(std::vector<std::unique_ptr<LatencyProbe>> probes) {
  for (;;) {
    // Going backwards keeps the indexes still to be visited valid, since erase shifts only later
    // elements. Three probes are visited as 2, 1, 0, and an empty list skips the loop.
    for (std::size_t i = probes.size(); i-- > 0;) {
      if (probes[i]->Step()) probes.erase(probes.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Tested before suspending, so no extra frame passes once the last probe has finished.
    if (probes.empty()) co_return;
    co_await engine::NextFrame{};
  }
}

void PingUtil::HandleMeasurementResult(const engine::WebRequest& request, const std::string& url,
                                       std::int64_t startMillis, std::vector<PingResult>& results) {
  if (request.result() != engine::WebRequestResult::Success) {
    core::ThinkingAnalyInfo info;
    info.eventName = std::string(core::MessengerType::EN_PING_URL_ERROR);
    info.msg = request.error();
    info.url = url;
    info.code = request.responseCode();
    core::Messenger::Broadcast<core::ThinkingAnalyInfo>(core::MessengerType::ON_PING_URL_FAILURE, info);
    GLog::Error("服务器 " + url + " 检测失败: " + request.error());
    return;
  }
  // Noticed on a frame, so the latency includes up to one frame.
  const auto latency = static_cast<float>(engine::WallClock::UnixMillis() - startMillis);
  results.emplace_back(url, latency);
  GLog::DebugFormat("服务器 {0} 延迟: {1}ms", url, latency);
}

std::vector<PingResult> PingUtil::SortResults(const std::vector<std::string>& urls,
                                              std::vector<PingResult>& results) {
  if (!results.empty()) {
    std::vector<PingResult> sorted = std::move(results);
    // A moved-from vector has unspecified contents, so it is cleared to make sure the caller's
    // list ends up empty.
    results.clear();
    // Latencies 80, 35, 80 become 35, 80, 80; the two equal entries keep the order in which their
    // probes finished.
    std::stable_sort(sorted.begin(), sorted.end(), [](const PingResult& a, const PingResult& b) {
      return a.Latency() < b.Latency();
    });
    return sorted;
  }
  GLog::Info("没有可用的服务器，直接选取第一个地址");
  if (urls.empty()) return {};
  // The 0 is not a measurement. This entry makes the ranking non-empty, which also stops
  // SelectValidRequestUrls from starting another pass.
  return {PingResult(urls.front(), 0.0f)};
}

}  // namespace vg::net
