#pragma once
// Which log files were sent on a day: the stored setting named by the local date ("yyyyMMdd")
// holds their names joined with ";", in the order they were first sent. Keys of earlier days
// stay. Main thread.

#include <string>
#include <vector>

namespace vg::core {

class SentLogFiles {
 public:
  static constexpr char kSplitSymbol = ';';

  // Today's local date on the engine clock, "yyyyMMdd".
  static std::string TodayKey();
  // The names recorded under `dateKey`, without empty entries.
  static std::vector<std::string> Read(const std::string& dateKey);
  // Adds `fileName` unless it is there already.
  static void Add(const std::string& dateKey, const std::string& fileName);
};

}  // namespace vg::core
