/*
 * Keeps the record of installed resource versions in memory, one overall version plus one per
 * group package, and mirrors it to the version file. InitVersion must run first, since the
 * updating methods log and do nothing while there is no record. Changes are made in memory and
 * then saved, so a failed save throws with the new values already in place. Two stored settings
 * also hold the application and resource versions.
 */
#include "startup/version/VersionInfoMgr.h"

#include <algorithm>
#include <filesystem>

#include "core/log/GLog.h"
#include "core/util/PathUtility.h"
#include "core/util/VersionCompare.h"
#include "engine/loop/Application.h"
#include "engine/storage/DataFolders.h"
#include "engine/storage/StoredSettings.h"
#include "startup/version/VersionFileWriter.h"
#include "startup/version/VersionUtil.h"

namespace vg::startup {

using core::GLog;

namespace {

// Guards the methods that change or save the record: a call made too early is logged under the
// operation's name and dropped, not thrown.
bool RequireRecord(const char* operation) {
  if (VersionInfoMgr::ResVersionInfo() != nullptr) return true;
  GLog::Error(std::string("[VERSIONINFOMGR] ") + operation + " before InitVersion, ignored");
  return false;
}

}  // namespace

std::string VersionInfoMgr::GROUP_PKG_VERSION_FILE_PATH() {
  return core::PathUtility::GetPersistentDataPath(GROUP_PKG_VERSION_FILE_NAME);
}

const std::string& VersionInfoMgr::Version() {
  // Read from the application once and cached until ResetForTests.
  if (!s_Version) s_Version = engine::Application::version();
  return *s_Version;
}

std::string VersionInfoMgr::ResVersion() { return s_ResVersionInfo ? s_ResVersionInfo->Version : std::string(); }

startup::ResVersionInfo* VersionInfoMgr::ResVersionInfo() {
  // Null before InitVersion. The pointer does not own the record, and a later InitVersion puts a
  // new one in its place, so fetch it anew rather than keep it.
  return s_ResVersionInfo.get();
}

void VersionInfoMgr::InitVersion(const std::optional<startup::ResVersionInfo>& oldVersionInfo) {
  std::optional<startup::ResVersionInfo> loaded = VersionUtil::GetPkgVersionMap();
  if (!loaded) {
    GLog::Error("[VERSIONINFOMGR] InitVersion read pkg version file failed, use empty ResVersionInfo.");
    // An unreadable file does not stop the start: the run goes on with the empty version and no
    // packages, and entries from oldVersionInfo can still be added below.
    loaded = startup::ResVersionInfo{kEmptyResVersion, {}, {}};
  }
  s_ResVersionInfo = std::make_shared<startup::ResVersionInfo>(std::move(*loaded));
  if (oldVersionInfo) {
    for (const auto& [name, version] : oldVersionInfo->PkgVersionMap) {
      // The loaded file wins over the old record. If the file has A at 1.2 and the old record has
      // A at 1.1 and B at 1.0, A stays at 1.2 and B is added at 1.0.
      if (s_ResVersionInfo->PkgVersionMap.count(name) != 0) continue;
      s_ResVersionInfo->PkgVersionMap[name] = version;
      GLog::Info("[VERSIONINFOMGR] 迁移旧版本信息，GroupPkgName: " + name + ", ResVersion: " + version);
    }
    try {
      SaveVersionFile();
    } catch (const std::exception& error) {
      // The record in memory is what counts for this run; the next save tries again.
      GLog::Error(std::string("[VERSIONINFOMGR] InitVersion save failed: ") + error.what());
    }
  }
  engine::StoredSettings::SetString(kAppVersionCacheKey, Version());
  engine::StoredSettings::SetString(kResVersionCacheKey, s_ResVersionInfo->Version);
  GLog::Info("[VERSIONINFOMGR] InitVersion AppVersion: " + Version() + ", ResVersion: " + s_ResVersionInfo->Version);
}

void VersionInfoMgr::UpdatePackage(const std::string& packageName) {
  if (!RequireRecord("UpdatePackage")) return;
  std::vector<std::string>& names = s_ResVersionInfo->PackageNames;
  // Adds the name once; a repeated call leaves the list as it is. This method does not save by
  // itself.
  if (std::find(names.begin(), names.end(), packageName) == names.end()) names.push_back(packageName);
  GLog::Info("[VERSIONINFOMGR] UpdatePackage PackageName: " + packageName);
}

void VersionInfoMgr::UpdateVersion(const std::string& appVersion, const std::string& pkgName,
                                   const std::string& newVersion) {
  if (!RequireRecord("UpdateVersion")) return;
  startup::ResVersionInfo& record = *s_ResVersionInfo;
  bool changed = false;
  // The overall version and the package's version are judged separately, and neither goes down.
  // With the record at 1.0.5 and the package at 1.0.3, a newVersion of 1.0.4 leaves the record
  // alone and raises the package.
  if (core::VersionCompare::EqualWhenLengthsDiffer(newVersion, record.Version) >= 0) {
    changed = changed || record.Version != newVersion;
    record.Version = newVersion;
    GLog::Info("[VERSIONINFOMGR] UpdateVersion, RemoteAppVersion: " + appVersion + ", ResVersion: " + newVersion);
  }
  auto entry = record.PkgVersionMap.find(pkgName);
  // An unknown package is accepted at whatever version it brings; testing for the end first also
  // keeps entry->second from being read without an entry.
  if (entry == record.PkgVersionMap.end() || core::VersionCompare::EqualWhenLengthsDiffer(newVersion, entry->second) >= 0) {
    // Worked out before the assignment, after which old and new text would be equal. A repeated
    // version thus causes no write to disk.
    changed = changed || entry == record.PkgVersionMap.end() || entry->second != newVersion;
    record.PkgVersionMap[pkgName] = newVersion;
    GLog::Info("[VERSIONINFOMGR] UpdateVersion, RemoteAppVersion: " + appVersion + ", GroupPkgName: " + pkgName +
               ", ResVersion: " + newVersion);
  }
  if (changed) SaveVersionFile();
}

void VersionInfoMgr::ClearPkgVersion(const std::string& pkgName) {
  if (!RequireRecord("ClearPkgVersion")) return;
  // Removes the entry altogether, whereas ResetPkgVersion keeps it at the empty version. A package
  // that was not listed needs no save.
  if (s_ResVersionInfo->PkgVersionMap.erase(pkgName) == 0) return;
  SaveVersionFile();
  GLog::Info("[VERSIONINFOMGR]  ClearPkgVersion, GroupPkgName: " + pkgName);
}

void VersionInfoMgr::ResetPkgVersion(const std::string& pkgName) {
  if (!RequireRecord("ResetPkgVersion")) return;
  auto found = s_ResVersionInfo->PkgVersionMap.find(pkgName);
  // A package without an entry does not gain one here, and one already at the empty version is not
  // saved again.
  if (found == s_ResVersionInfo->PkgVersionMap.end() || found->second == kEmptyResVersion) return;
  found->second = kEmptyResVersion;
  SaveVersionFile();
  GLog::Info("[VERSIONINFOMGR]  ResetPkgVersion, GroupPkgName: " + pkgName);
}

void VersionInfoMgr::ForgetSetAsidePatch(const std::string& pkgName) {
  if (!RequireRecord("ForgetSetAsidePatch")) return;
  startup::ResVersionInfo& record = *s_ResVersionInfo;
  bool changed = false;
  if (auto found = record.PkgVersionMap.find(pkgName); found != record.PkgVersionMap.end() && found->second != kEmptyResVersion) {
    found->second = kEmptyResVersion;
    changed = true;
  }
  // Recomputes the overall version as the highest of the shipped version and the other packages.
  // With 1.0.0 shipped, the forgotten package at 1.0.5 and another at 1.0.3, the result is 1.0.3.
  std::string served = VersionUtil::ShippedResVersion().value_or(kEmptyResVersion);
  for (const auto& [name, version] : record.PkgVersionMap) {
    if (name != pkgName && core::VersionCompare::EqualWhenLengthsDiffer(version, served) > 0) served = version;
  }
  // Unlike UpdateVersion, this may lower the overall version, so the stored setting is brought in
  // line as well.
  if (served != record.Version) {
    record.Version = served;
    engine::StoredSettings::SetString(kResVersionCacheKey, served);
    changed = true;
  }
  if (!changed) return;
  SaveVersionFile();
  GLog::Info("[VERSIONINFOMGR]  ForgetSetAsidePatch, GroupPkgName: " + pkgName + ", ResVersion: " + served);
}

void VersionInfoMgr::SaveVersionFile() {
  if (!RequireRecord("SaveVersionFile")) return;
  const std::string path = GROUP_PKG_VERSION_FILE_PATH();
  // The folder must exist before the writer creates its temporary file there.
  engine::DataFolders::EnsureExists(std::filesystem::path(path).parent_path().string());
  VersionFileWriter::Write(path, s_ResVersionInfo->Serialize());
}

void VersionInfoMgr::UpdateUseRemoteAsset(bool useRemote) {
  // Held in memory only; neither the version file nor the stored settings receive it.
  s_UseRemoteAsset = useRemote;
  GLog::InfoFormat("UpdateUseRemoteAsset {0}", useRemote ? "True" : "False");
}

void VersionInfoMgr::ResetForTests() {
  // Dropping the record makes the guarded methods refuse work again until the next InitVersion.
  // Files and stored settings stay as they are.
  s_ResVersionInfo.reset();
  s_Version.reset();
  s_UseRemoteAsset = false;
  IsReview = false;
  CheckResVersion.clear();
}

}  // namespace vg::startup
