// Script-facing members of the download centre and the patch catalogue.
//
//   MultiPatchManagerAdapter.GetAllPatchesCallback = function() return {"a", "b"} end
//   MultiPatchManagerAdapter.RegisterCallbacks("a",
//       function(name, downloaded, total, speed) end,       -- progress
//       function(name) end,                                 -- finished
//       function(name, step, code, text) end)               -- failed (step: EPatchDownloadStep)
//   MultiPatchManagerAdapter.TryAutoDownload("")
//
// Progress reaches the scripts as the three fields of the progress record. The catalogue's
// members act on MultiPatchManager's instance: MultiPatchManager.IsPatchPrepared("a"); its
// status is a table {PatchName, Status, Progress, Size}. A callback that raises a Lua error is
// logged by the centre and the centre goes on.

#include "startup/patch/patch_centre_lua.h"

#include <string>
#include <vector>

#include "engine/base/ProcessReset.h"
#include "scripting/binding/ClassBinding.h"
#include "scripting/binding/Lua.h"
#include "startup/patch/MultiPatchManager.h"
#include "startup/patch/MultiPatchManagerAdapter.h"

namespace vg::startup::KR {

namespace {

using scripting::LuaFunction;
using scripting::LuaTable;
using Adapter = MultiPatchManagerAdapter;

using ProgressFn = LuaFunction<void(std::string, double, double, double)>;
using NameFn = LuaFunction<void(std::string)>;
using ErrorFn = LuaFunction<void(std::string, int, int, std::string)>;
using ListFn = LuaFunction<LuaTable()>;

struct ScriptSlots {
  ListFn getAllPatches;
  LuaFunction<void()> openDownloadCenter;
  ListFn getAllPatchNames;
};

ScriptSlots& Slots() {
  static ScriptSlots slots;
  return slots;
}

// The strings of a Lua list (other entries skipped), at most 100 000 of them.
std::vector<std::string> ReadList(const LuaTable& table) {
  std::vector<std::string> names;
  lua_State* L = table.Ref().State();
  if (L == nullptr) return names;
  table.Push(L);
  const lua_Integer count = static_cast<lua_Integer>(lua_rawlen(L, -1));
  for (lua_Integer i = 1; i <= count && i <= 100000; ++i) {
    lua_rawgeti(L, -1, i);
    std::size_t length = 0;
    if (lua_type(L, -1) == LUA_TSTRING) {
      const char* text = lua_tolstring(L, -1, &length);
      names.emplace_back(text, length);
    }
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
  return names;
}

std::function<std::vector<std::string>()> ListCallback(ListFn fn) {
  if (!fn) return {};
  return [fn] { return ReadList(fn()); };
}

void RegisterCallbacks(std::string name, ProgressFn progress, NameFn finish, ErrorFn error) {
  PatchProgressCallback onProgress;
  if (progress) {
    onProgress = [progress](const std::string& patch, DownloadProgressInfo info) {
      progress(patch, static_cast<double>(info.DownloadedBytes), static_cast<double>(info.TotalBytes), info.Speed);
    };
  }
  PatchSuccessCallback onFinish;
  if (finish) onFinish = [finish](const std::string& patch) { finish(patch); };
  PatchDownloadErrorAction onError;
  if (error) {
    onError = [error](const std::string& patch, EPatchDownloadStep step, int code, const std::string& text) {
      error(patch, static_cast<int>(step), code, text);
    };
  }
  Adapter::RegisterCallbacks(name, std::move(onProgress), std::move(onFinish), std::move(onError));
}
void UnregisterCallbacks(std::string name) { Adapter::UnregisterCallbacks(name); }
void SetPatchDownloadLimitEnabled(bool enabled) { Adapter::SetPatchDownloadLimitEnabled(enabled); }
void TryAutoDownload(std::string failedName) { Adapter::TryAutoDownload(failedName); }
void OpenDownloadCenter(std::string name) { Adapter::OpenDownloadCenter(name); }
void TryOpenDownloadCenterForAssetLoadFailure(std::string name) { Adapter::TryOpenDownloadCenterForAssetLoadFailure(name); }
bool StartDownloadPatch(std::string name) { return Adapter::StartDownloadPatch(name); }
void StopDownloadPatch(std::string name) { Adapter::StopDownloadPatch(name); }

ListFn GetAllPatches() { return Slots().getAllPatches; }
void SetAllPatches(ListFn fn) {
  Slots().getAllPatches = fn;
  Adapter::GetAllPatchesCallback() = ListCallback(fn);
}
LuaFunction<void()> GetOpenCentre() { return Slots().openDownloadCenter; }
void SetOpenCentre(LuaFunction<void()> fn) {
  Slots().openDownloadCenter = fn;
  if (fn) {
    Adapter::OpenDownloadCenterCallback() = [fn] { fn(); };
  } else {
    Adapter::OpenDownloadCenterCallback() = nullptr;
  }
}
ListFn GetAllNames() { return Slots().getAllPatchNames; }
void SetAllNames(ListFn fn) {
  Slots().getAllPatchNames = fn;
  Adapter::GetAllPatchNamesCallback() = ListCallback(fn);
}

MultiPatchManager& Patches() { return *MultiPatchManager::Instance(); }
void MarkUpdateFinish() { Patches().MarkUpdateFinish(); }
bool NeedRequestRemoteInfo(std::string name) { return Patches().NeedRequestRemoteInfo(name); }
bool IsPatchPrepared(std::string name) { return Patches().IsPatchPrepared(name); }
bool IsPatchDownloading(std::string name) { return Patches().IsPatchDownloading(name); }
void CancelPatchDownload(std::string name) { Patches().CancelPatchDownload(name); }
void ClearPatchDownloadCallback(std::string name) { Patches().ClearPatchDownloadCallback(name); }
void ClearPatch(std::string name) { Patches().ClearPatch(name); }
// {PatchName, Status, Progress, Size}; Status is the EPatchStatus value.
LuaTable GetPatchStatus(lua_State* L, std::string name) {
  const MultiPatchManager::PatchStatusInfo info = Patches().GetPatchStatus(name);
  lua_createtable(L, 0, 4);
  lua_pushlstring(L, info.PatchName.data(), info.PatchName.size());
  lua_setfield(L, -2, "PatchName");
  lua_pushinteger(L, static_cast<lua_Integer>(info.Status));
  lua_setfield(L, -2, "Status");
  lua_pushnumber(L, info.Progress);
  lua_setfield(L, -2, "Progress");
  lua_pushinteger(L, static_cast<lua_Integer>(info.Size));
  lua_setfield(L, -2, "Size");
  LuaTable table(scripting::LuaRef(L, -1));
  lua_pop(L, 1);
  return table;
}

}  // namespace

void BindPatchCentreTypes() {
  using scripting::BindClass;
  engine::RegisterProcessReset("PatchScriptSlots", [] { Slots() = ScriptSlots{}; });
  BindClass<MultiPatchManagerAdapter>("MultiPatchManagerAdapter")
      .Static<&RegisterCallbacks>("RegisterCallbacks")
      .Static<&UnregisterCallbacks>("UnregisterCallbacks")
      .Static<&SetPatchDownloadLimitEnabled>("SetPatchDownloadLimitEnabled")
      .Static<&TryAutoDownload>("TryAutoDownload")
      .Static<&OpenDownloadCenter>("OpenDownloadCenter")
      .Static<&TryOpenDownloadCenterForAssetLoadFailure>("TryOpenDownloadCenterForAssetLoadFailure")
      .Static<&StartDownloadPatch>("StartDownloadPatch")
      .Static<&StopDownloadPatch>("StopDownloadPatch")
      .StaticProperty<&GetAllPatches, &SetAllPatches>("GetAllPatchesCallback")
      .StaticProperty<&GetOpenCentre, &SetOpenCentre>("OpenDownloadCenterCallback")
      .StaticProperty<&GetAllNames, &SetAllNames>("GetAllPatchNamesCallback");
  BindClass<MultiPatchManager>("MultiPatchManager")
      .Static<&MarkUpdateFinish>("MarkUpdateFinish")
      .Static<&NeedRequestRemoteInfo>("NeedRequestRemoteInfo")
      .Static<&IsPatchPrepared>("IsPatchPrepared")
      .Static<&IsPatchDownloading>("IsPatchDownloading")
      .Static<&CancelPatchDownload>("CancelPatchDownload")
      .Static<&ClearPatchDownloadCallback>("ClearPatchDownloadCallback")
      .Static<&ClearPatch>("ClearPatch")
      .Static<&GetPatchStatus>("GetPatchStatus");
}

}  // namespace vg::startup::KR
