// Script-facing members of the installed versions: VersionInfoMgr and VersionUtil. Static
// fields are functions here, as elsewhere in the binding layer: VersionInfoMgr.IsReview() and
// VersionInfoMgr.SetIsReview(flag), VersionInfoMgr.CheckResVersion() and SetCheckResVersion(text).
// A save that fails raises a Lua error with the failure's text.
//
// The version procedure's statics are static properties of the class table:
//
//   local server = VersionProcedure.Server        -- the accepted reply's game server
//   connect(server.ip, server.port)
//   VersionProcedure.IsEEA = true
//   local latest = VersionProcedure.LatestVersionInfo   -- nil before a reply was accepted
//
// Server and LatestVersionInfo are the records the start-up itself keeps, so a field a script
// writes is what the start-up reads. Their list fields are not bound. The reply's key material
// is never reachable from here.

#include "startup/versioncheck/version_lua.h"

#include <string>

#include "core/util/VersionCompare.h"
#include "scripting/binding/ClassBinding.h"
#include "scripting/binding/SharedHandle.h"
#include "startup/version/VersionInfoMgr.h"
#include "startup/version/VersionUtil.h"
#include "startup/versioncheck/VersionProcedure.h"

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

std::shared_ptr<GameServer> GetServer() { return VersionProcedure::ServerHandle(); }
void SetServer(std::shared_ptr<GameServer> server) {
  VersionProcedure::SetServer(server ? *server : GameServer::Default());
}
std::shared_ptr<GameServer> NewGameServer() { return std::make_shared<GameServer>(GameServer::Default()); }
std::string GetIPAddress() { return VersionProcedure::IPAddress; }
void SetIPAddress(std::string ip) { VersionProcedure::IPAddress = std::move(ip); }
bool GetIsEEA() { return VersionProcedure::IsEEA; }
void SetIsEEA(bool value) { VersionProcedure::IsEEA = value; }
std::string GetCurRequestHost() { return VersionProcedure::CurRequestHost(); }
void SetCurRequestHost(std::string host) { VersionProcedure::SetCurRequestHost(std::move(host)); }
std::shared_ptr<VersionInfo> GetLatestVersionInfo() { return VersionProcedure::LatestVersionInfoHandle(); }
std::string EncodeUrlQueryValue(std::string value) { return VersionProcedure::EncodeUrlQueryValue(value); }
void SetPatchDownloadLimitEnabled(bool enabled) { VersionProcedure::SetPatchDownloadLimitEnabled(enabled); }

std::string DownloadPath(VersionProcedure* self) { return self->DownloadPath(); }
int RetryTimes(VersionProcedure* self) { return self->RetryTimes(); }
int Timeout(VersionProcedure* self) { return self->Timeout(); }
int RequestUrlCount(VersionProcedure* self) { return self->RequestUrlCount(); }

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

  scripting::BindSharedHandle<GameServer>("GameServer")
      .Constructor<&NewGameServer>()
      .Field<&GameServer::ip>("ip")
      .Field<&GameServer::port>("port")
      .Field<&GameServer::isDebug>("isDebug")
      .Field<&GameServer::server_code>("server_code");
  scripting::BindSharedHandle<VersionInfo>("VersionInfo")
      .Field<&VersionInfo::app_ver>("app_ver")
      .Field<&VersionInfo::res_ver>("res_ver")
      .Field<&VersionInfo::app_update_type>("app_update_type")
      .Field<&VersionInfo::app_update_url>("app_update_url")
      .Field<&VersionInfo::package_size>("package_size")
      .Field<&VersionInfo::package_hash>("package_hash")
      .Field<&VersionInfo::review>("review")
      .Field<&VersionInfo::quality>("quality")
      .Field<&VersionInfo::ip>("ip")
      .Field<&VersionInfo::server_url>("server_url")
      .Field<&VersionInfo::server_port>("server_port")
      .Field<&VersionInfo::server_code>("server_code")
      .Field<&VersionInfo::debug>("debug")
      .Field<&VersionInfo::login_notices_show>("login_notices_show")
      .Field<&VersionInfo::hotfix_size>("hotfix_size")
      .Field<&VersionInfo::hotfix_url>("hotfix_url")
      .Field<&VersionInfo::upload_log_url>("upload_log_url")
      .Field<&VersionInfo::upload_log_url_base>("upload_log_url_base")
      .Field<&VersionInfo::eaa_user>("eaa_user");
  BindClass<VersionProcedure, engine::Object>("VersionProcedure")
      .StaticProperty<&GetServer, &SetServer>("Server")
      .StaticProperty<&GetIPAddress, &SetIPAddress>("IPAddress")
      .StaticProperty<&GetIsEEA, &SetIsEEA>("IsEEA")
      .StaticProperty<&GetCurRequestHost, &SetCurRequestHost>("CurRequestHost")
      .StaticProperty<&GetLatestVersionInfo>("LatestVersionInfo")
      .Static<&EncodeUrlQueryValue>("EncodeUrlQueryValue")
      .Static<&SetPatchDownloadLimitEnabled>("SetPatchDownloadLimitEnabled")
      .Field<&VersionProcedure::UpdateType>("UpdateType")
      .Field<&VersionProcedure::WaitForAppAwake>("WaitForAppAwake")
      .Field<&VersionProcedure::RequestTime>("RequestTime")
      .Property<&DownloadPath>("DownloadPath")
      .Property<&RetryTimes>("RetryTimes")
      .Property<&Timeout>("Timeout")
      .Method<&RequestUrlCount>("RequestUrlCount")
      .Method<&VersionProcedure::GetRequestUrlByRecursion>("GetRequestUrlByRecursion")
      .Method<&VersionProcedure::InvokeUpdateEnd>("InvokeUpdateEnd");
}

}  // namespace vg::startup
