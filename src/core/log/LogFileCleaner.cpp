/*
 * Trims a log folder in two passes over one list of files sorted by name: first by age, then by
 * count. A file the age pass deletes leaves the list, while one it could not delete stays in it
 * and still counts towards the limit. Failed deletions are logged and passed over, so one stuck
 * file does not end the clean-up.
 */
#include "core/log/LogFileCleaner.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/log/GLog.h"
#include "core/log/LogTime.h"

namespace vg::core {
namespace {

namespace fs = std::filesystem;

struct LogFile {
  std::string name;
  std::string path;
};

// False when the file was not deleted (also when it was already gone).
bool TryDelete(const std::string& path) {
  std::error_code ec;
  const bool removed = fs::remove(path, ec);
  if (ec) {
    GLog::Warning("[LogSystem] Failed to delete log file: " + path + ", Error: " + ec.message());
    return false;
  }
  return removed;
}

}  // namespace

bool LogFileCleaner::IsValidLogFileName(std::string_view name) {
  // The length check comes first because substr(14) throws on a name shorter than 14 characters.
  if (name.size() != 18) return false;
  std::string extension(name.substr(14));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
  if (extension != ".log") return false;
  return std::all_of(name.begin(), name.begin() + 14, [](char c) { return c >= '0' && c <= '9'; });
}

void LogFileCleaner::CleanOldLogs(const std::string& folder, std::int32_t totalAmount,
                                  std::int32_t expireDays) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return;
  if (totalAmount <= 0 || expireDays <= 0) {
    GLog::WarningFormat("[LogSystem] Invalid log cleanup configuration: TotalAmount={0}, ExpireDays={1}",
                        totalAmount, expireDays);
    return;
  }

  std::vector<LogFile> files;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string path = it->path().string();
    try {
      std::error_code typeError;
      if (!it->is_regular_file(typeError)) continue;
      std::string name = it->path().filename().string();
      if (IsValidLogFileName(name)) files.push_back({std::move(name), path});
    } catch (const std::exception& e) {
      GLog::Warning("[LogSystem] Failed to validate log file: " + path + ", Error: " + e.what());
    }
  }
  // Stamps of equal width sort as text in the order of their digits, so the oldest file comes
  // first.
  std::sort(files.begin(), files.end(),
            [](const LogFile& a, const LogFile& b) { return a.name < b.name; });

  const std::string expiryDate = LogTime::DateStampDaysAgo(expireDays);
  // Walks backwards so that erasing entry i moves only entries already visited; an empty list
  // skips the loop.
  for (std::size_t i = files.size(); i-- > 0;) {
    try {
      // Only a name date before the expiry date qualifies; a file from that very day compares as 0
      // and stays.
      if (files[i].name.compare(0, 8, expiryDate) < 0 && TryDelete(files[i].path)) {
        files.erase(files.begin() + static_cast<std::ptrdiff_t>(i));
      }
    } catch (const std::exception& e) {
      GLog::Warning("[LogSystem] Failed to check log file expiration: " + files[i].path +
                    ", Error: " + e.what());
    }
  }

  int attempts = 0;
  std::size_t oldest = 0;
  // `oldest` advances on failure too, so no file is tried twice: 103 files with a limit of 100
  // give three attempts, at indices 0 to 2.
  while (files.size() - oldest > static_cast<std::size_t>(totalAmount)) {
    if (attempts == kMaxDeleteAttempts) {
      GLog::Error("[LogSystem] Reached maximum delete attempts limit. Some log files may not be cleaned up.");
      break;
    }
    ++attempts;
    const std::string& path = files[oldest++].path;
    if (!TryDelete(path)) GLog::Warning("[LogSystem] Skipping file due to delete failure: " + path);
  }
}

}  // namespace vg::core
