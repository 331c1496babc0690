#pragma once
// The character budget of lines forwarded to the crash reporter: at most kMaxLogLength text units
// a message and kBudgetCharsPerMinute units inside a sliding window of kBudgetWindowMs. Text
// units are UTF-16 code units, as the crash reporter counts them. Safe from any thread.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string_view>
#include <utility>

namespace vg::core {

class CrashlyticsLogBudget {
 public:
  static constexpr std::int32_t kMaxLogLength = 1024;
  static constexpr std::int32_t kBudgetCharsPerMinute = 15000;
  static constexpr std::int32_t kBudgetWindowMs = 60000;

  // The longest prefix of `text` of at most `maxUnits` UTF-16 units that does not split a
  // character; `units` receives its length in units. Invalid UTF-8 bytes count one unit each.
  static std::string_view CutToTextUnits(std::string_view text, std::size_t maxUnits,
                                         std::size_t& units);

  // Forgets entries older than the window at `nowMs`; then records `length` and answers true if
  // it fits in what is left, otherwise answers false and records nothing.
  bool TryConsume(std::int64_t nowMs, std::int64_t length);
  std::int64_t Used() const;
  void Reset();

 private:
  mutable std::mutex m_Lock;
  std::deque<std::pair<std::int64_t, std::int32_t>> m_History;  // (time in ms, length)
  std::int64_t m_Used = 0;
};

}  // namespace vg::core
