#pragma once
// The installed versions: the application version, the resource version of the whole install
// and of each package or patch, kept in memory and in "res_version.txt" in persistent data; and
// three run-time flags of the start-up (remote assets, review mode, a slot for the scripts).
//
//   co_await VersionUtil::InitVersion();                 // loads the record (once, at start-up)
//   VersionInfoMgr::UpdateVersion(appVersion, "firstpkg", "1.0.0.5");   // a patch installed
//
// The file is written atomically: a ".tmp" sibling, synced, then renamed over the target, so a
// crash leaves either the old or the new record. Only when the rename itself is refused does the
// save fall back to writing the target directly (logged). Main thread; nothing is locked.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "startup/version/VersionRecords.h"

namespace vg::startup {

class VersionInfoMgr {
 public:
  static constexpr const char* GROUP_PKG_VERSION_FILE_NAME = "res_version.txt";
  static constexpr const char* kAppVersionCacheKey = "app_app_version_key";
  static constexpr const char* kResVersionCacheKey = "app_res_version_key";
  static constexpr const char* kEmptyResVersion = "0.0.0.0";

  // PathUtility::GetPersistentDataPath("res_version.txt").
  static std::string GROUP_PKG_VERSION_FILE_PATH();

  // The engine's application version, read once and cached.
  static const std::string& Version();
  // The installed resource version; empty before InitVersion.
  static std::string ResVersion();
  // The loaded record; null before InitVersion.
  static startup::ResVersionInfo* ResVersionInfo();
  // The same record, shared with the scripts (null before InitVersion).
  static const std::shared_ptr<startup::ResVersionInfo>& ResVersionInfoHandle() { return s_ResVersionInfo; }
  static bool UseRemoteAsset() { return s_UseRemoteAsset; }

  // Loads the record (an empty "0.0.0.0" one when the file cannot be read), adds the entries of
  // the old record the current one lacks and saves, then stores the versions in the stored
  // settings. A failed save is logged; the record in memory stays and the next save retries.
  static void InitVersion(const std::optional<startup::ResVersionInfo>& oldVersionInfo);
  // Adds a package name (saved with the next save).
  static void UpdatePackage(const std::string& packageName);
  // Records an installed patch: the whole version and the package's entry move forward (or
  // stay for an older version); the file is saved once when either changed. A failed save
  // throws (engine::Failure).
  static void UpdateVersion(const std::string& appVersion, const std::string& pkgName,
                            const std::string& newVersion);
  // Forgets a package's version; saves when it was there.
  static void ClearPkgVersion(const std::string& pkgName);
  // Marks a package as not installed ("0.0.0.0", older than any release, so the next hot fix
  // fetches it again); saves when it changed. A package the record lacks stays out of it.
  static void ResetPkgVersion(const std::string& pkgName);
  // A patch set aside at start: its entry drops as ResetPkgVersion drops it, and the whole
  // version follows the content still served, the newest of the shipped content's version and
  // the patches still installed (logs and the crash reporter read it). Saves when it changed.
  static void ForgetSetAsidePatch(const std::string& pkgName);
  // Writes the record. Throws an engine::Failure when the record could not be written at all.
  static void SaveVersionFile();
  static void UpdateUseRemoteAsset(bool useRemote);

  static inline bool IsReview = false;
  static inline std::string CheckResVersion;

  static void ResetForTests();

 private:
  static inline std::shared_ptr<startup::ResVersionInfo> s_ResVersionInfo;
  static inline std::optional<std::string> s_Version;
  static inline bool s_UseRemoteAsset = false;
};

}  // namespace vg::startup
