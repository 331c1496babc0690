#include "core/log/CrashlyticsLogBudget.h"

namespace vg::core {
namespace {

// Bytes of the UTF-8 sequence led by `lead`, and its UTF-16 units; 1/1 for a stray byte.
void SequenceOf(std::string_view text, std::size_t pos, std::size_t& bytes, std::size_t& units) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  std::size_t need = 1;
  if (lead >= 0xF0 && lead <= 0xF4) {
    need = 4;
  } else if (lead >= 0xE0) {
    need = lead <= 0xEF ? 3 : 1;
  } else if (lead >= 0xC2) {
    need = 2;
  }
  if (pos + need > text.size()) need = 1;
  for (std::size_t i = 1; i < need; ++i) {
    if ((static_cast<unsigned char>(text[pos + i]) & 0xC0) != 0x80) {
      need = 1;
      break;
    }
  }
  bytes = need;
  units = need == 4 ? 2 : 1;
}

}  // namespace

std::string_view CrashlyticsLogBudget::CutToTextUnits(std::string_view text, std::size_t maxUnits,
                                                      std::size_t& units) {
  std::size_t pos = 0;
  units = 0;
  while (pos < text.size()) {
    std::size_t bytes = 0;
    std::size_t charUnits = 0;
    SequenceOf(text, pos, bytes, charUnits);
    if (units + charUnits > maxUnits) break;
    units += charUnits;
    pos += bytes;
  }
  return text.substr(0, pos);
}

bool CrashlyticsLogBudget::TryConsume(std::int64_t nowMs, std::int64_t length) {
  std::lock_guard lock(m_Lock);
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
