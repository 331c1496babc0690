// Script-facing members of the installed versions: VersionInfoMgr and VersionUtil. Static
// fields are functions here, as elsewhere in the binding layer: VersionInfoMgr.IsReview() and
// VersionInfoMgr.SetIsReview(flag), VersionInfoMgr.CheckResVersion() and SetCheckResVersion(text).
// A save that fails raises a Lua error with the failure's text.

#include "startup/version/version_lua.h"

#include <string>

#include "scripting/binding/ClassBinding.h"
#include "startup/version/VersionInfoMgr.h"
#include "startup/version/VersionUtil.h"

namespace vg::startup {

namespace {

std::string Version() { return VersionInfoMgr::Version(); }
std::string ResVersion() { return VersionInfoMgr::ResVersion(); }
bool UseRemoteAsset() { return VersionInfoMgr::UseRemoteAsset(); }
void UpdatePackage(std::string name) { VersionInfoMgr::UpdatePackage(name); }
void UpdateVersion(std::string appVersion, std::string pkgName, std::string newVersion) {
  VersionInfoMgr::UpdateVersion(appVersion, pkgName, newVersion);
}
void ClearPkgVersion(std::string name) { VersionInfoMgr::ClearPkgVersion(name); }
void SaveVersionFile() { VersionInfoMgr::SaveVersionFile(); }
void UpdateUseRemoteAsset(bool useRemote) { VersionInfoMgr::UpdateUseRemoteAsset(useRemote); }
bool IsReview() { return VersionInfoMgr::IsReview; }
void SetIsReview(bool value) { VersionInfoMgr::IsReview = value; }
std::string CheckResVersion() { return VersionInfoMgr::CheckResVersion; }
void SetCheckResVersion(std::string value) { VersionInfoMgr::CheckResVersion = std::move(value); }
// The installed version of one package or patch; empty when it has none.
std::string GetPkgVersion(std::string name) {
  const ResVersionInfo* record = VersionInfoMgr::ResVersionInfo();
  if (record == nullptr) return {};
  const auto found = record->PkgVersionMap.find(name);
  return found == record->PkgVersionMap.end() ? std::string() : found->second;
}

int Compare(std::string version1, std::string version2) { return VersionUtil::Compare(version1, version2); }
int StringToInt(std::string value) { return VersionUtil::StringToInt(value); }

}  // namespace

void BindVersionTypes() {
  using scripting::BindClass;
  BindClass<VersionInfoMgr>("VersionInfoMgr")
      .Static<&Version>("Version")
      .Static<&ResVersion>("ResVersion")
      .Static<&UseRemoteAsset>("UseRemoteAsset")
      .Static<&UpdatePackage>("UpdatePackage")
      .Static<&UpdateVersion>("UpdateVersion")
      .Static<&ClearPkgVersion>("ClearPkgVersion")
      .Static<&SaveVersionFile>("SaveVersionFile")
      .Static<&UpdateUseRemoteAsset>("UpdateUseRemoteAsset")
      .Static<&IsReview>("IsReview")
      .Static<&SetIsReview>("SetIsReview")
      .Static<&CheckResVersion>("CheckResVersion")
      .Static<&SetCheckResVersion>("SetCheckResVersion")
      .Static<&GetPkgVersion>("GetPkgVersion");
  BindClass<VersionUtil>("VersionUtil").Static<&Compare>("Compare").Static<&StringToInt>("StringToInt");
}

}  // namespace vg::startup
