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
// writes is what the start-up reads; assigning LatestVersionInfo copies the script's record (a
// value record), nil clears it. List fields travel as Lua arrays, copied both ways:
//
//   local notices = VersionProcedure.Server.server_notices      -- {"maintenance at 10", ...}
//   VersionProcedure.LatestVersionInfo.zip_url = {"https://cdn-a", "https://cdn-b"}
//
// VersionInfoMgr.ResVersionInfo is the installed-versions record itself (Version, PackageNames,
// PkgVersionMap as a table of name -> version). The reply's key material is never reachable
// from here.

#include "startup/versioncheck/version_lua.h"

#include <map>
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

using RecordPtr = std::shared_ptr<ResVersionInfo>;
RecordPtr GetResVersionInfo() { return VersionInfoMgr::ResVersionInfoHandle(); }
// nil: no old record to merge.
void InitVersion(RecordPtr oldVersionInfo) {
  VersionInfoMgr::InitVersion(oldVersionInfo ? std::optional<ResVersionInfo>(*oldVersionInfo) : std::nullopt);
}
RecordPtr NewResVersionInfo() { return std::make_shared<ResVersionInfo>(); }

scripting::LuaTable PushStringMap(lua_State* L, const auto& map) {
  if (!lua_checkstack(L, 3)) throw scripting::LuaError("Lua stack overflow");
  lua_createtable(L, 0, static_cast<int>(map.size()));
  for (const auto& [key, value] : map) {
    lua_pushlstring(L, key.data(), key.size());
    lua_pushlstring(L, value.data(), value.size());
    lua_rawset(L, -3);
  }
  scripting::LuaTable table(scripting::LuaRef(L, -1));
  lua_pop(L, 1);
  return table;
}
// A new table of name -> version; writing to it changes nothing in C++.
scripting::LuaTable PkgVersionMap(lua_State* L, ResVersionInfo* self) { return PushStringMap(L, self->PkgVersionMap); }
// name -> version from a table of strings; any other key or value is refused.
void SetPkgVersionMap(lua_State* L, ResVersionInfo* self, scripting::LuaTable table) {
  nlohmann::ordered_map<std::string, std::string> map;
  if (table) {
    table.Push(L);
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
      if (lua_type(L, -2) != LUA_TSTRING || lua_type(L, -1) != LUA_TSTRING) {
        lua_pop(L, 3);
        throw scripting::LuaError("PkgVersionMap takes names and versions as strings");
      }
      map[lua_tostring(L, -2)] = lua_tostring(L, -1);
      lua_pop(L, 1);
    }
    lua_pop(L, 1);
  }
  self->PkgVersionMap = std::move(map);
}
scripting::LuaTable GetFirstPkgVersion(lua_State* L) { return PushStringMap(L, VersionProcedure::GetFirstPkgVersion()); }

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
void SetLatestVersionInfo(std::shared_ptr<VersionInfo> info) {
  VersionProcedure::SetLatestVersionInfo(info ? std::optional<VersionInfo>(*info) : std::nullopt);
}
std::shared_ptr<VersionInfo> NewVersionInfo() { return std::make_shared<VersionInfo>(); }
// A copy of the procedure's notice settings; assigning one copies it in.
std::shared_ptr<LoginSysDialogInfo> GetLoginSysDialogInfo(VersionProcedure* self) {
  return std::make_shared<LoginSysDialogInfo>(self->LoginSysDialogInfo);
}
void SetLoginSysDialogInfo(VersionProcedure* self, std::shared_ptr<LoginSysDialogInfo> info) {
  self->LoginSysDialogInfo = info ? *info : LoginSysDialogInfo{};
}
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
      .Static<&GetPkgVersion>("GetPkgVersion")
      .StaticProperty<&GetResVersionInfo>("ResVersionInfo")
      .Static<&InitVersion>("InitVersion");
  scripting::BindSharedHandle<ResVersionInfo>("ResVersionInfo")
      .Constructor<&NewResVersionInfo>()
      .Field<&ResVersionInfo::Version>("Version")
      .Field<&ResVersionInfo::PackageNames>("PackageNames")
      .Property<&PkgVersionMap, &SetPkgVersionMap>("PkgVersionMap");
  BindClass<VersionUtil>("VersionUtil").Static<&Compare>("Compare").Static<&StringToInt>("StringToInt");

  scripting::BindSharedHandle<GameServer>("GameServer")
      .Constructor<&NewGameServer>()
      .Field<&GameServer::ip>("ip")
      .Field<&GameServer::port>("port")
      .Field<&GameServer::server_notices>("server_notices")
      .Field<&GameServer::isDebug>("isDebug")
      .Field<&GameServer::server_code>("server_code");
  scripting::BindSharedHandle<VersionInfo>("VersionInfo")
      .Constructor<&NewVersionInfo>()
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
      .Field<&VersionInfo::server_notices>("server_notices")
      .Field<&VersionInfo::debug>("debug")
      .Field<&VersionInfo::login_notices_show>("login_notices_show")
      .Field<&VersionInfo::login_notices_url>("login_notices_url")
      .Field<&VersionInfo::zip_url>("zip_url")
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
      .StaticProperty<&GetLatestVersionInfo, &SetLatestVersionInfo>("LatestVersionInfo")
      .Static<&GetFirstPkgVersion>("GetFirstPkgVersion")
      .Static<&EncodeUrlQueryValue>("EncodeUrlQueryValue")
      .Static<&SetPatchDownloadLimitEnabled>("SetPatchDownloadLimitEnabled")
      .Field<&VersionProcedure::UpdateType>("UpdateType")
      .Field<&VersionProcedure::WaitForAppAwake>("WaitForAppAwake")
      .Field<&VersionProcedure::RequestTime>("RequestTime")
      .Property<&GetLoginSysDialogInfo, &SetLoginSysDialogInfo>("LoginSysDialogInfo")
      .Property<&DownloadPath>("DownloadPath")
      .Property<&RetryTimes>("RetryTimes")
      .Property<&Timeout>("Timeout")
      .Method<&RequestUrlCount>("RequestUrlCount")
      .Method<&VersionProcedure::GetRequestUrlByRecursion>("GetRequestUrlByRecursion")
      .Method<&VersionProcedure::InvokeUpdateEnd>("InvokeUpdateEnd");
}

}  // namespace vg::startup
