/*
 * Collects ping samples up to a fixed count and hands them over in batches, while a file-level
 * pointer set by the constructor lets other code find the current analyzer.
 */
#include "net/sdk/NetAnalyzer.h"

#include <utility>

namespace vg::net {

namespace {
NetAnalyzer* s_Instance = nullptr;
}

NetAnalyzer::NetAnalyzer() {
  m_Lags.reserve(kMaxSamples);
  s_Instance = this;
}

NetAnalyzer::~NetAnalyzer() {
  // An analyzer that goes away must not stay reachable.
  if (s_Instance == this) s_Instance = nullptr;
}

NetAnalyzer* NetAnalyzer::Instance() { return s_Instance; }

void NetAnalyzer::ReceiveMessagePing(int ping) {
  if (m_Paused || m_Lags.size() >= kMaxSamples) return;
  m_Lags.push_back(ping);
}

std::vector<int> NetAnalyzer::TakeSamples() {
  std::vector<int> taken = std::move(m_Lags);
  // The move leaves unspecified contents and may take the storage along, so the list is emptied
  // and reserved again.
  m_Lags.clear();
  m_Lags.reserve(kMaxSamples);
  return taken;
}

}  // namespace vg::net
