#pragma once
// Version helpers of the start-up: comparing resource versions, reading and validating the
// installed-version file "res_version.txt", the fresh-install copy of the built-in file and
// the old record an overlay install leaves behind.
//
// Start-up order (the asset-package procedure):
//   VersionUtil::TryRecordOldPathInfo(packagesShippedByThisBuild);   // before an overlay clean-up
//   co_await VersionUtil::InitVersion();                              // copy if needed, then load
//
// Main thread. GetPkgVersionMap blocks its caller for at most 100 ms (two 50 ms retry pauses),
// so only the load at start-up reads the file (the asset-package procedure, through InitVersion
// and TryRecordOldPathInfo); everything later asks VersionInfoMgr, which answers from memory.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/routine/Routine.h"
#include "startup/version/VersionRecords.h"

namespace vg::startup {

class VersionUtil {
 public:
  // The largest "res_version.txt" read; a larger file counts as unreadable.
  static constexpr std::size_t kMaxVersionFileBytes = 4u << 20;

  // +1 when version1 is newer, -1 when older, 0 when equal or when the part counts differ
  // (core::VersionCompare::EqualWhenLengthsDiffer); the scripts' VersionUtil.Compare.
  static int Compare(std::string_view version1, std::string_view version2);
  // The decimal 32-bit integer (blanks around and a sign allowed), or 0.
  static std::int32_t StringToInt(std::string_view value);

  // Reads and validates the file, with up to three attempts for a missing or unreadable file.
  static std::optional<ResVersionInfo> GetPkgVersionMap();
  // Whether the file holds a valid record; an invalid file is deleted.
  static bool CheckValid();

  // CopyLocalVersionFile, then VersionInfoMgr::InitVersion(OldVersionInfo()).
  static engine::Routine InitVersion();
  // Makes sure a valid file exists: an invalid or missing one is replaced by the built-in copy
  // (the streaming-assets "res_version.txt"), written atomically.
  static engine::Routine CopyLocalVersionFile();
  // Remembers the installed record before an overlay install rewrites the data, less the
  // packages the new application ships itself.
  static void TryRecordOldPathInfo(const std::vector<std::string>* markedDeletePkgs);

  static const std::optional<ResVersionInfo>& OldVersionInfo();
  static void SetOldVersionInfo(std::optional<ResVersionInfo> record);

  // The path of the built-in copy.
  static std::string BuiltinVersionFilePath();
  // The top-level version of the built-in copy (the shipped content's); none when it cannot be
  // read from this platform's file system or holds no valid record.
  static std::optional<std::string> ShippedResVersion();

  // The pause between attempts of GetPkgVersionMap (tests count the pauses instead of sleeping).
  static void SetRetryPauseForTests(std::function<void(int milliseconds)> pause);
  static void ResetForTests();
};

}  // namespace vg::startup
