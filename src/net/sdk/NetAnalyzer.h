#pragma once
// Stand-in for the analytics system's network analyzer: it collects the round-trip samples that
// the connection handler measures until the analyzer's next periodic report takes them.
// Main thread only.

#include <cstddef>
#include <vector>

namespace vg::net {

class NetAnalyzer {
 public:
  static constexpr std::size_t kMaxSamples = 500;

  // Registers itself as the instance; the most recently constructed analyzer wins.
  NetAnalyzer();
  ~NetAnalyzer();
  NetAnalyzer(const NetAnalyzer&) = delete;
  NetAnalyzer& operator=(const NetAnalyzer&) = delete;

  // None until an analyzer exists.
  static NetAnalyzer* Instance();

  // One round-trip sample in milliseconds; ignored while paused, dropped once kMaxSamples wait.
  void ReceiveMessagePing(int ping);
  void SetPaused(bool paused) { m_Paused = paused; }
  bool IsPaused() const { return m_Paused; }

  // The periodic report: hands over the samples collected since the last one.
  std::vector<int> TakeSamples();
  const std::vector<int>& Samples() const { return m_Lags; }

 private:
  std::vector<int> m_Lags;
  bool m_Paused = false;
};

}  // namespace vg::net
