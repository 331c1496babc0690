#pragma once
// The names of the folders the client itself makes below the bundle folder (Qex/) besides the
// patch folders: the staging folders of an unpack and a patch folder set aside after it failed
// its check. The asset packages never read files from them, and start-up may remove the stale
// staging ones; nothing else below Qex/ is ever removed by that sweep.
//
//   "<target>.unzip-<pid>-<n>-<random>"   staging of the zip extractor (pid of the process)
//   "<target>_temp_<32 hex digits>"        staging of an earlier client's unpack
//   "<patch>.bad"                           a patch folder set aside

#include <optional>
#include <string>
#include <string_view>

namespace vg::engine {

struct PatchFolderNames {
  static constexpr std::string_view kUnzipStagingMark = ".unzip-";
  static constexpr std::string_view kTempStagingMark = "_temp_";
  static constexpr std::string_view kSetAsideSuffix = ".bad";

  // "<target>.unzip-<pid>-": the prefix of a staging folder of this process's unpacks.
  static std::string UnzipStagingPrefix(const std::string& target, long pid);
  // A staging folder's name (either form). `pid` receives the process of an ".unzip-" one (0 for
  // the "_temp_" form, which no running client makes).
  static bool IsStagingFolder(std::string_view name, long* pid = nullptr);
  static bool IsSetAsideFolder(std::string_view name);
  // Neither staging nor set aside.
  static bool IsPatchFolder(std::string_view name) { return !IsStagingFolder(name) && !IsSetAsideFolder(name); }
};

}  // namespace vg::engine
