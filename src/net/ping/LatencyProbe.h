#pragma once
// One HTTP HEAD measurement of a URL, stepped once per frame by its owner: the first step sends
// the request, every step checks for its completion or the time-out (whole seconds of wall-clock
// time since the send). Results go into the ranking's own list. The request is disposed when the
// probe finishes or goes away.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/ping/PingResult.h"

namespace vg::engine {
class WebRequest;
}

namespace vg::net {

class LatencyProbe {
 public:
  LatencyProbe(std::string url, int requestTimeout, std::shared_ptr<std::vector<PingResult>> results);
  ~LatencyProbe();
  LatencyProbe(const LatencyProbe&) = delete;
  LatencyProbe& operator=(const LatencyProbe&) = delete;

  // True once the measurement has finished (answered, failed or timed out).
  bool Step();
  const std::string& url() const { return m_Url; }

 private:
  void Finish();

  std::string m_Url;
  int m_RequestTimeout;
  std::shared_ptr<std::vector<PingResult>> m_Results;
  std::shared_ptr<engine::WebRequest> m_Request;
  std::int64_t m_StartMillis = 0;
  bool m_Finished = false;
};

}  // namespace vg::net
