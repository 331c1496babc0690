/*
 * Cuts text at whole characters and meters lengths over a sliding window, with a running total
 * that matches the queued entries.
 */
#include "core/log/CrashlyticsLogBudget.h"

#include "core/text/Utf16Units.h"

namespace vg::core {

std::string_view CrashlyticsLogBudget::CutToTextUnits(std::string_view text, std::size_t maxUnits,
                                                      std::size_t& units) {
  std::size_t pos = 0;
  units = 0;
  while (pos < text.size()) {
    std::size_t bytes = 0;
    std::size_t charUnits = 0;
    Utf16SequenceAt(text, pos, bytes, charUnits);
    // With 1023 of 1024 units taken, a two-unit character stops the cut at 1023.
    if (units + charUnits > maxUnits) break;
    units += charUnits;
    pos += bytes;
  }
  return text.substr(0, pos);
}

bool CrashlyticsLogBudget::TryConsume(std::int64_t nowMs, std::int64_t length) {
  std::lock_guard lock(m_Lock);
  // Stops at the first entry still inside the window, so times should not go backwards; an entry
  // exactly 60000 ms old still counts.
  while (!m_History.empty() && nowMs - m_History.front().first > kBudgetWindowMs) {
    m_Used -= m_History.front().second;
    m_History.pop_front();
  }
  if (m_Used < 0) m_Used = 0;
  if (m_Used + length > kBudgetCharsPerMinute) return false;
  m_Used += length;
  m_History.emplace_back(nowMs, static_cast<std::int32_t>(length));
  return true;
}

std::int64_t CrashlyticsLogBudget::Used() const {
  std::lock_guard lock(m_Lock);
  return m_Used;
}

void CrashlyticsLogBudget::Reset() {
  std::lock_guard lock(m_Lock);
  m_History.clear();
  m_Used = 0;
}

}  // namespace vg::core
