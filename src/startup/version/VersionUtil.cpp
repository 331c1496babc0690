/*
 * Gets the installed version record ready at start-up. An existing record is checked, and one that
 * is missing or unreadable is replaced by the copy shipped with the application; after that
 * VersionInfoMgr loads it. A record noted earlier by TryRecordOldPathInfo waits in a static slot
 * and is handed over in the same step, so it has to be noted before InitVersion runs. Reads are
 * retried briefly, and most failures are logged instead of stopping the start-up.
 */
#include "startup/version/VersionUtil.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>
#include <utility>

#include "core/log/GLog.h"
#include "core/util/PathUtility.h"
#include "core/util/VersionCompare.h"
#include "engine/net/WebRequest.h"
#include "engine/storage/DataFolders.h"
#include "engine/storage/FileUtil.h"
#include "startup/version/VersionFileWriter.h"
#include "startup/version/VersionInfoMgr.h"

namespace vg::startup {

using core::GLog;

namespace {

constexpr const char* kFileName = VersionInfoMgr::GROUP_PKG_VERSION_FILE_NAME;
constexpr int kAttempts = 3;
constexpr int kRetryPauseMs = 50;

std::optional<ResVersionInfo>& OldSlot() {
  static std::optional<ResVersionInfo> s_Old;
  return s_Old;
}

std::function<void(int)>& PauseSlot() {
  static std::function<void(int)> s_Pause;
  return s_Pause;
}

// Blocks the calling thread unless a replacement was set through SetRetryPauseForTests.
void Pause(int milliseconds) {
  if (PauseSlot()) return PauseSlot()(milliseconds);
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace

std::int32_t VersionUtil::StringToInt(std::string_view value) {
  return core::VersionCompare::ParsePart(value).value_or(0);
}

// Makes up to three attempts with a 50 ms pause between them, so the pauses add at most 100 ms. A
// missing file and a failed read or parse are retried; text that parses but holds no record ends
// the search at once.
std::optional<ResVersionInfo> VersionUtil::GetPkgVersionMap() {
  const std::string path = VersionInfoMgr::GROUP_PKG_VERSION_FILE_PATH();
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
      if (attempt == kAttempts) {
        GLog::Error(std::string(kFileName) + " does not exist");
        return std::nullopt;
      }
      GLog::InfoFormat("{0} not found, retry {1}/{2}", kFileName, attempt, kAttempts - 1);
      Pause(kRetryPauseMs);
      continue;
    }
    std::string failure;
    try {
      const engine::ReadFileResult read = engine::FileUtil::ReadWholeFile(path, kMaxVersionFileBytes);
      if (read.status != engine::ReadFileStatus::Ok) {
        throw std::runtime_error(read.status == engine::ReadFileStatus::TooLarge
                                     ? "the file is larger than " + std::to_string(kMaxVersionFileBytes) + " bytes"
                                 : read.error.empty() ? std::string("the file cannot be read")
                                                      : read.error);
      }
      std::optional<ResVersionInfo> record = ResVersionInfo::DeserializeValid(read.content);
      if (record) return record;
      GLog::Error("Deserialize " + std::string(kFileName) + " result invalid");
      return std::nullopt;
    } catch (const std::exception& error) {
      failure = error.what();
    }
    if (attempt == kAttempts) {
      GLog::ErrorFormat("Deserialize {0} error after {1} attempts: {2}", kFileName, kAttempts, failure);
      return std::nullopt;
    }
    GLog::InfoFormat("Read {0} failed, retry {1}/{2}: {3}", kFileName, attempt, kAttempts - 1, failure);
    Pause(kRetryPauseMs);
  }
  return std::nullopt;
}

// More than a query: a file that gives no record is deleted, also when it merely could not be read
// in three attempts. A file that is already gone is no error for remove.
bool VersionUtil::CheckValid() {
  if (GetPkgVersionMap()) return true;
  std::error_code ec;
  std::filesystem::remove(VersionInfoMgr::GROUP_PKG_VERSION_FILE_PATH(), ec);
  if (ec) GLog::Error(std::string("Delete ") + kFileName + " error: " + ec.message());
  return false;
}

engine::Routine VersionUtil::InitVersion() {
  engine::Routine copy = CopyLocalVersionFile();
  // The copy has to finish first, because VersionInfoMgr::InitVersion loads the file it may put in
  // place.
  co_await std::move(copy);
  VersionInfoMgr::InitVersion(OldSlot());
}

std::string VersionUtil::BuiltinVersionFilePath() {
  return engine::DataFolders::StreamingAssetsPath() + "/" + kFileName;
}

// Reads once, without retries. A file that is missing, too large or holds no record gives none;
// exceptions from DeserializeValid pass to the caller.
std::optional<std::string> VersionUtil::ShippedResVersion() {
  const engine::ReadFileResult read = engine::FileUtil::ReadWholeFile(BuiltinVersionFilePath(), kMaxVersionFileBytes);
  if (read.status != engine::ReadFileStatus::Ok) return std::nullopt;
  std::optional<ResVersionInfo> record = ResVersionInfo::DeserializeValid(read.content);
  if (!record) return std::nullopt;
  return record->Version;
}

engine::Routine VersionUtil::CopyLocalVersionFile() {
  const std::string target = VersionInfoMgr::GROUP_PKG_VERSION_FILE_PATH();
  std::error_code ec;
  // A usable record is left alone, so the shipped copy does not overwrite versions of patches
  // installed since. CheckValid has tried to remove a bad one by the time the copy starts.
  if (std::filesystem::exists(target, ec) && CheckValid()) co_return;

  const std::string builtin = BuiltinVersionFilePath();
  std::shared_ptr<engine::WebRequest> request = engine::WebRequest::GetLocalFile(builtin);
  // The same limit as in GetPkgVersionMap, so a copy that is accepted here is not refused as too
  // large when read back.
  request->SetMaxBodyBytes(kMaxVersionFileBytes);
  request->Send();
  co_await request;
  const std::string& text = request->downloadedText();
  if (request->result() != engine::WebRequestResult::Success || text.empty()) {
    GLog::Error("Read " + builtin + " error");
    co_return;
  }
  engine::DataFolders::EnsureExists(std::filesystem::path(target).parent_path().string());
  try {
    VersionFileWriter::Write(target, text);
  } catch (const std::exception& error) {
    GLog::Error("[VersionUtil] Copy " + builtin + " to " + target + " failed: " + error.what());
  }
}

void VersionUtil::TryRecordOldPathInfo(const std::vector<std::string>* markedDeletePkgs) {
  std::error_code ec;
  // Checked up front because GetPkgVersionMap would pause, retry and log an error for a missing
  // file. On this and the next return the slot keeps what it held.
  if (!std::filesystem::exists(VersionInfoMgr::GROUP_PKG_VERSION_FILE_PATH(), ec)) return;
  std::optional<ResVersionInfo> old = GetPkgVersionMap();
  if (!old) return;
  if (markedDeletePkgs != nullptr) {
    // VersionInfoMgr::InitVersion adds old entries that the current record lacks; a package marked
    // for deletion would come back that way if it stayed in the map.
    for (const std::string& name : *markedDeletePkgs) old->PkgVersionMap.erase(name);
  }
  GLog::Info("[VersionUtil] 记录旧版本信息，version: " + old->Version);
  OldSlot() = std::move(old);
}

const std::optional<ResVersionInfo>& VersionUtil::OldVersionInfo() { return OldSlot(); }
void VersionUtil::SetOldVersionInfo(std::optional<ResVersionInfo> record) { OldSlot() = std::move(record); }

void VersionUtil::SetRetryPauseForTests(std::function<void(int)> pause) { PauseSlot() = std::move(pause); }

void VersionUtil::ResetForTests() {
  OldSlot().reset();
  PauseSlot() = nullptr;
}

int VersionUtil::Compare(std::string_view version1, std::string_view version2) {
  return core::VersionCompare::EqualWhenLengthsDiffer(version1, version2);
}

}  // namespace vg::startup
