#pragma once

#include <string>
#include <utility>

namespace vg::net {

// One URL that answered, with its latency in milliseconds.
class PingResult {
 public:
  PingResult(std::string url, float latency) : m_Url(std::move(url)), m_Latency(latency) {}
  const std::string& Url() const { return m_Url; }
  float Latency() const { return m_Latency; }

 private:
  std::string m_Url;
  float m_Latency;
};

}  // namespace vg::net
