#include "core/log/upload/SentLogFiles.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "engine/storage/StoredSettings.h"
#include "engine/time/Clock.h"

namespace vg::core {

std::string SentLogFiles::TodayKey() {
  const engine::Clock& clock = engine::CurrentClock();
  const std::int64_t micros = clock.UnixMicros();
  std::int64_t seconds = micros / 1000000 - (micros % 1000000 < 0 ? 1 : 0);
  seconds += clock.LocalOffsetSeconds(seconds);
  const std::time_t shifted = static_cast<std::time_t>(seconds);
  std::tm local{};
  gmtime_r(&shifted, &local);
  char text[48];
  std::snprintf(text, sizeof text, "%04d%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  return text;
}

std::vector<std::string> SentLogFiles::Read(const std::string& dateKey) {
  const std::string stored = engine::StoredSettings::GetString(dateKey);
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start <= stored.size()) {
    std::size_t end = stored.find(kSplitSymbol, start);
    if (end == std::string::npos) end = stored.size();
    if (end > start) names.push_back(stored.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

void SentLogFiles::Add(const std::string& dateKey, const std::string& fileName) {
  std::vector<std::string> names = Read(dateKey);
  if (std::find(names.begin(), names.end(), fileName) != names.end()) return;
  names.push_back(fileName);
  std::string joined;
  for (const std::string& name : names) {
    if (!joined.empty()) joined += kSplitSymbol;
    joined += name;
  }
  engine::StoredSettings::SetString(dateKey, joined);
}

}  // namespace vg::core
