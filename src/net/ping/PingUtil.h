#pragma once
// Ranks candidate URLs by the time an HTTP HEAD request to each takes, so the caller can use the
// fastest; when none answers, the ranking holds the first URL with latency 0.
//
//   co_await PingUtil::SelectValidRequestUrls(*this, urls, 3);   // inside a routine
//   use Results()  (fastest first)
//
// Main thread, inside the frame loop. Each ranking keeps its own results, so rankings may run
// side by side. The ping server must outlive the routine (it is normally the behaviour that runs
// it).

#include <memory>
#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "net/ping/IPingServer.h"
#include "net/ping/LatencyProbe.h"
#include "net/ping/PingResult.h"

namespace vg::engine {
class WebRequest;
}

namespace vg::net {

class PingUtil {
 public:
  // Up to three passes; a further pass (2 and then 4 seconds longer) only when a pass ranked
  // nothing, which happens only for an empty list.
  static engine::Routine SelectValidRequestUrls(IPingServer& pingServer, std::vector<std::string> urls,
                                                int requestTimeout);
  // One pass: every non-empty URL measured at once, then ranked.
  static engine::Routine SelectValidUrls(IPingServer& pingServer, std::vector<std::string> urls,
                                         int requestTimeout);
  static engine::Routine MeasureSingleServerLatency(std::string url, int requestTimeout,
                                                    std::shared_ptr<std::vector<PingResult>> results);
  // Steps every remaining probe once per frame, the last first, until all have finished.
  static engine::Routine WaitForCompletion(std::vector<std::unique_ptr<LatencyProbe>> probes);

  static void HandleMeasurementResult(const engine::WebRequest& request, const std::string& url,
                                      std::int64_t startMillis, std::vector<PingResult>& results);
  // The results by ascending latency (stable), emptying `results`; the first URL with latency 0
  // when there are none.
  static std::vector<PingResult> SortResults(const std::vector<std::string>& urls,
                                             std::vector<PingResult>& results);
};

}  // namespace vg::net
