#include "assets/memory/MemoryMonitor.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "core/log/GLog.h"
#include "core/util/MemoryUnitConverter.h"
#include "core/util/PathUtility.h"
#include "engine/loop/Time.h"
#include "engine/memory/MemoryCounters.h"
#include "engine/time/WallClock.h"

namespace vg::assets {

namespace {

std::string TwoDigits(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

// "yyyyMMdd_HHmmss"
std::string FileTimeText(const engine::DateTime& t) {
  return std::to_string(t.year) + TwoDigits(t.month) + TwoDigits(t.day) + "_" + TwoDigits(t.hour) +
         TwoDigits(t.minute) + TwoDigits(t.second);
}

// "yyyy-MM-dd HH:mm:ss"
std::string RowTimeText(const engine::DateTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return text;
}

// Writes `data` to `path` ("wb" replaces the file, "ab" appends); false with `error` set.
bool WriteToFile(const std::string& path, std::string_view data, const char* mode,
                 std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), mode);
  if (file == nullptr) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(data.data(), 1, data.size(), file) == data.size();
  const int writeErrno = errno;
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    error = "cannot write " + path + ": " + std::strerror(written ? errno : writeErrno);
    return false;
  }
  return true;
}

}  // namespace

std::string MemoryMonitor::GetSystemMemoryInfo() {
  // The figures come from java.lang.Runtime (getRuntime(), totalMemory(), freeMemory()) on
  // Android; this build has no Java runtime.
  return "N/A,N/A";
}

void MemoryMonitor::Start() {
  _initialTime = FileTimeText(engine::WallClock::LocalNow());
  CreateLogFile();
  core::GLog::Debug("[MemoryMonitor] 内存日志将保存至: " + _filePath);
  core::GLog::Debug("[MemoryMonitor] " + GetSystemMemoryInfo());
}

void MemoryMonitor::CreateLogFile() {
  std::string error;
  // Runs started in the same second each get their own file: "<time>-2_<fileName>", ...
  for (int run = 1; run <= kMaxRunsPerSecond && error.empty(); ++run) {
    const std::string stamp = run == 1 ? _initialTime : _initialTime + "-" + std::to_string(run);
    // fileName comes from content: joined so that it cannot leave the persistent folder.
    std::optional<std::string> path = core::PathUtility::SafeJoin(
        core::PathUtility::GetPersistentDataPath(), stamp + "_" + fileName);
    if (!path) {
      error = "file name \"" + fileName + "\" does not name a file in the persistent data folder";
      break;
    }
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(*path).parent_path();
    std::filesystem::create_directories(folder, ec);
    if (ec) {
      error = "cannot create " + folder.string() + ": " + ec.message();
      break;
    }
    // "x": created here or not at all, so an earlier run's rows are never replaced.
    if (WriteToFile(*path, std::string(kHeader) + "\n", "wbx", error)) {
      _filePath = *path;
      return;
    }
    if (std::filesystem::exists(*path, ec)) error.clear();
  }
  if (error.empty()) error = "every file name of this second is taken";
  _filePath.clear();
  core::GLog::Error("[MemoryMonitor] 初始化日志文件失败: " + error);
  _loggingActive = false;
}

void MemoryMonitor::Update() {
  if (!_loggingActive) return;
  _timer += engine::Time::deltaTime();
  // Written as the sampling condition itself, so an interval that is not a number never fires.
  if (!(_timer >= logInterval)) return;
  _timer = 0.0f;
  AppendSnapshot();
}

void MemoryMonitor::AppendSnapshot() {
  try {
    using core::MemoryUnitConverter;
    using engine::MemoryCounters;
    std::string row = RowTimeText(engine::WallClock::LocalNow());
    for (std::int64_t bytes :
         {MemoryCounters::TotalAllocatedMemory(), MemoryCounters::TotalReservedMemory(),
          MemoryCounters::ScriptHeapUsedSize(), MemoryCounters::ScriptHeapSize(),
          MemoryCounters::GraphicsDriverMemory()}) {
      row += ',';
      row += MemoryUnitConverter::FormatSize(bytes);
    }
    row += '\n';
    _logBuffer += row;
    ++_pendingRows;
  } catch (const std::exception& e) {
    core::GLog::Error(std::string("[MemoryMonitor] 记录内存快照失败: ") + e.what());
    return;
  }
  // A full batch is appended now; after a failed write the rows stay and the next full batch
  // tries again.
  if (_pendingRows % kRowsPerWrite == 0) WriteLogToFile();
}

void MemoryMonitor::WriteLogToFile() {
  if (_logBuffer.empty() || !_loggingActive) return;
  std::string error;
  if (!WriteToFile(_filePath, _logBuffer, "ab", error)) {
    // The rows stay for the next write point.
    core::GLog::Error("[MemoryMonitor] 写入日志文件失败: " + error);
    return;
  }
  _logBuffer.clear();
  _pendingRows = 0;
  core::GLog::Debug("[MemoryMonitor] 成功写入内存日志，文件位置: " + _filePath);
}

void MemoryMonitor::OnApplicationPause(bool paused) {
  if (!paused) return;
  core::GLog::Debug("[MemoryMonitor] 应用暂停，强制写入内存日志");
  WriteLogToFile();
}

void MemoryMonitor::OnApplicationQuit() {
  core::GLog::Debug("[MemoryMonitor] 应用退出，写入剩余内存日志");
  WriteLogToFile();
}

void MemoryMonitor::OnDestroy() {
  core::GLog::Debug("[MemoryMonitor] 日志记录器销毁，写入剩余数据");
  WriteLogToFile();
}

}  // namespace vg::assets
