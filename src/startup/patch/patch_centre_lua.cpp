// Script-facing members of the download centre and the patch catalogue.
//
//   MultiPatchManagerAdapter.GetAllPatchesCallback = function() return {"a", "b"} end
//   MultiPatchManagerAdapter.RegisterCallbacks("a",
//       function(name, progress) end,                       -- progress: a DownloadProgressInfo
//       function(name) end,                                 -- finished
//       function(name, step, code, text) end)               -- failed (step: EPatchDownloadStep)
//   MultiPatchManagerAdapter.TryAutoDownload("")
//
// Progress reaches the scripts as a DownloadProgressInfo of its own (DownloadedBytes, TotalBytes,
// Speed), as PatchDownloadAsync's progress does. The catalogue's
// members act on MultiPatchManager's instance: MultiPatchManager.IsPatchPrepared("a"); its
// status is a table {PatchName, Status, Progress, Size}. A callback that raises a Lua error is
// logged by the centre and the centre goes on.
//
// The start-up hot fix from a script, each routine a handle polled until IsDone:
//
//   local init = MultiPatchManager.InitPatchInfo({"https://cdn-a/", "https://cdn-b/"},
//       {firstpkg = {name = "firstpkg_12.zip", hash = "9e10...", size = 52311}})
//   local run = MultiPatchManager.HotfixDownload(
//       function(progress) end,                         -- DownloadProgressInfo, the patches' sum
//       function(name, step, code, text)                -- a failure: answer before the next pass
//         return coroutine.create(function() ... end)   -- resumed once a frame until it ends
//       end)                                            -- (or a RoutineHandle, or nil: go on)
//   MultiPatchManager.GetHotfixPatchList()               -- {"firstpkg"} while it needs the fix
//   MultiPatchManager.SummarizeProgress(last, frames, fn)   -- {name = info}, {name = {info...}}
//   MultiPatchManager.UpdatePatchInfo(nil, {patch_ui = {...}})  -- adds what the catalogue lacks
//   local found, zip = MultiPatchManager.TryGetRemotePatchInfo("patch_ui")
//   MultiPatchManager.PatchDownloadAsync("patch_ui", onProgress, onDone, onFailed)
//       -- onProgress(name, DownloadProgressInfo), onDone(name), onFailed(name, step, code, text);
//       -- a second call with the same onDone joins without calling anything twice;
//       -- steps and statuses as EPatchDownloadStep.* and EPatchStatus.*

#include "startup/patch/patch_centre_lua.h"

#include <string>
#include <vector>

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <queue>
#include <tuple>

#include "engine/log/Logger.h"
#include "engine/log/ProcessReset.h"
#include "engine/loop/Runtime.h"
#include "engine/routine/RoutineScheduler.h"
#include "scripting/binding/ClassBinding.h"
#include "scripting/binding/Lua.h"
#include "scripting/binding/LuaRoutine.h"
#include "startup/patch/MultiPatchManager.h"
#include "startup/patch/MultiPatchManagerAdapter.h"

namespace vg::startup::KR {

namespace {

using scripting::LuaFunction;
using scripting::LuaTable;
using Adapter = MultiPatchManagerAdapter;

using ProgressFn = LuaFunction<void(std::string, std::shared_ptr<DownloadProgressInfo>)>;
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
      progress(patch, std::make_shared<DownloadProgressInfo>(info));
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

// ---- the start-up hot fix ----

using scripting::LuaArgumentError;
using scripting::LuaRef;
using scripting::Opt;
using ProgressHandle = std::shared_ptr<DownloadProgressInfo>;
using SumFn = LuaFunction<void(ProgressHandle)>;
using HotfixErrorFn = LuaFunction<LuaRef(std::string, int, int, std::string)>;
using RoutineHandlePtr = std::shared_ptr<engine::RoutineHandle>;

// Hosted by the patch manager, so the routine ends with it.
RoutineHandlePtr StartOnManager(engine::Routine routine) {
  return std::make_shared<engine::RoutineHandle>(
      engine::Runtime::Current().Routines().Start(&Patches(), std::move(routine)));
}

[[noreturn]] void BadCatalogue(lua_State* L, int top, const std::string& problem) {
  lua_settop(L, top);
  throw LuaArgumentError("bad argument #2 (patch catalogue {name = {name, hash, size}} expected, " + problem + ")");
}

// The raw field of the table at `index` pushed; its type.
int RawField(lua_State* L, int index, const char* key) {
  lua_pushstring(L, key);
  return lua_rawget(L, index);
}

// {patch = {name = archive, hash = md5, size = bytes}}; sorted by patch name (a Lua table keeps
// no order). The names are checked by the manager when it uses them.
ZipCatalogue ReadCatalogue(lua_State* L, const scripting::LuaTable& zips) {
  ZipCatalogue catalogue;
  if (!lua_checkstack(L, 4)) throw scripting::LuaError("Lua stack overflow");
  const int top = lua_gettop(L);
  zips.Push(L);
  const int table = lua_gettop(L);
  lua_pushnil(L);
  while (lua_next(L, table) != 0) {
    if (catalogue.size() >= scripting::kMaxLuaListLength) BadCatalogue(L, top, "too many entries");
    if (lua_type(L, -2) != LUA_TSTRING) BadCatalogue(L, top, std::string("a ") + luaL_typename(L, -2) + " key");
    const std::string patch = lua_tostring(L, -2);
    if (!lua_istable(L, -1)) BadCatalogue(L, top, "entry \"" + patch + "\" is a " + luaL_typename(L, -1));
    ZipInfo info;
    const int entry = lua_gettop(L);
    if (RawField(L, entry, "name") != LUA_TSTRING) BadCatalogue(L, top, "entry \"" + patch + "\" has no name text");
    info.name = lua_tostring(L, -1);
    lua_pop(L, 1);
    const int hashType = RawField(L, entry, "hash");
    if (hashType != LUA_TSTRING && hashType != LUA_TNIL) BadCatalogue(L, top, "entry \"" + patch + "\" has a hash that is no text");
    if (hashType == LUA_TSTRING) info.hash = lua_tostring(L, -1);
    lua_pop(L, 1);
    int isInteger = 0;
    RawField(L, entry, "size");
    const lua_Integer size = lua_tointegerx(L, -1, &isInteger);
    if (!isInteger || size < std::numeric_limits<std::int32_t>::min() || size > std::numeric_limits<std::int32_t>::max()) {
      BadCatalogue(L, top, "entry \"" + patch + "\" has no integer size");
    }
    info.size = static_cast<std::int32_t>(size);
    lua_pop(L, 2);  // size, entry
    catalogue.emplace_back(patch, std::move(info));
  }
  lua_settop(L, top);
  std::sort(catalogue.begin(), catalogue.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return catalogue;
}

// Replaces the catalogue (nil: empty) and the CDN bases (nil: kept); done one frame later.
RoutineHandlePtr InitPatchInfo(lua_State* L, Opt<std::vector<std::string>> urls, Opt<scripting::LuaTable> zips) {
  std::optional<ZipCatalogue> catalogue;
  if (zips.value && *zips.value) catalogue = ReadCatalogue(L, *zips.value);
  return StartOnManager(Patches().InitPatchInfo(std::move(urls.value), std::move(catalogue)));
}

// Adds the entries the catalogue lacks (nil: nothing); sets the CDN bases when given.
void UpdatePatchInfo(lua_State* L, Opt<std::vector<std::string>> urls, Opt<scripting::LuaTable> zips) {
  std::optional<ZipCatalogue> catalogue;
  if (zips.value && *zips.value) catalogue = ReadCatalogue(L, *zips.value);
  Patches().UpdatePatchInfo(urls.value, catalogue);
}

// found, {name, hash, size} (an empty record when absent).
std::tuple<bool, scripting::LuaTable> TryGetRemotePatchInfo(lua_State* L, std::string name) {
  ZipInfo info;
  const bool found = Patches().TryGetRemotePatchInfo(name, info);
  if (!lua_checkstack(L, 2)) throw scripting::LuaError("Lua stack overflow");
  lua_createtable(L, 0, 3);
  scripting::LuaTable record(scripting::LuaRef(L, -1));
  lua_pop(L, 1);
  record.Set("name", info.name);
  record.Set("hash", info.hash);
  record.Set("size", info.size);
  return {found, record};
}

// The identity of a script function (the closure lives while a callback holds it).
template <class Fn>
const void* FunctionKey(lua_State* L, const Fn& fn) {
  if (!fn) return nullptr;
  fn.Ref().Push(L);
  const void* key = lua_topointer(L, -1);
  lua_pop(L, 1);
  return key;
}

// An on-demand download with the script's callbacks. The script's finish function (else its
// failure function, else its progress function) names the subscriber: a second call with the
// same one joins with its callbacks replaced, so each is still called once.
void PatchDownloadAsync(lua_State* L, std::string name, Opt<LuaFunction<void(std::string, ProgressHandle)>> progress,
                        Opt<NameFn> success, Opt<ErrorFn> error) {
  const void* subscriber = FunctionKey(L, success.get());
  if (subscriber == nullptr) subscriber = FunctionKey(L, error.get());
  if (subscriber == nullptr) subscriber = FunctionKey(L, progress.get());
  PatchProgressCallback onProgress;
  if (auto fn = progress.get()) {
    onProgress = [fn](const std::string& patch, DownloadProgressInfo info) {
      try {
        fn(patch, std::make_shared<DownloadProgressInfo>(info));
      } catch (const std::exception& e) {
        engine::Debug::LogException(e);
      }
    };
  }
  PatchSuccessCallback onSuccess;
  if (auto fn = success.get()) {
    onSuccess = [fn](const std::string& patch) {
      try {
        fn(patch);
      } catch (const std::exception& e) {
        engine::Debug::LogException(e);
      }
    };
  }
  PatchDownloadErrorAction onError;
  if (auto fn = error.get()) {
    onError = [fn](const std::string& patch, EPatchDownloadStep step, int code, const std::string& text) {
      try {
        fn(patch, static_cast<int>(step), code, text);
      } catch (const std::exception& e) {
        engine::Debug::LogException(e);
      }
    };
  }
  Patches().PatchDownloadAsync(name, std::move(onProgress), std::move(onSuccess), std::move(onError), subscriber);
}

// The script's answer to a failure; a script error is logged and the hot fix goes on a frame
// later (it has no state that gives up).
engine::Routine AnswerScriptError(HotfixErrorFn fn, std::string patch, EPatchDownloadStep step, int code,
                                  std::string message) {
  bool failed = false;
  try {
    LuaRef answer = fn(patch, static_cast<int>(step), code, message);
    co_await scripting::AwaitScriptAnswer(std::move(answer), "MultiPatchManager.HotfixDownload error function");
  } catch (const std::exception& error) {
    engine::Debug::LogException(error);
    failed = true;
  }
  if (failed) co_await engine::NextFrame{};
}

std::function<void(DownloadProgressInfo)> ScriptSum(SumFn fn) {
  if (!fn) return {};
  return [fn](DownloadProgressInfo sum) {
    try {
      fn(std::make_shared<DownloadProgressInfo>(sum));
    } catch (const std::exception& error) {
      engine::Debug::LogException(error);
    }
  };
}

RoutineHandlePtr HotfixDownload(Opt<SumFn> progress, HotfixErrorFn onError) {
  if (!onError) throw LuaArgumentError("bad argument #2 (the hot fix needs an error function)");
  PatchDownloadErrorFunc errorFunc = [onError](const std::string& patch, EPatchDownloadStep step, int code,
                                               const std::string& message) {
    return AnswerScriptError(onError, patch, step, code, message);
  };
  return StartOnManager(Patches().HotfixDownload(ScriptSum(progress.get()), std::move(errorFunc)));
}

std::vector<std::string> GetHotfixPatchList() { return Patches().GetHotfixPatchList(); }

ProgressHandle ProgressAt(lua_State* L, int index, const std::string& what) {
  auto* slot = scripting::LuaType<ProgressHandle>::To(L, index);
  if (slot == nullptr || !*slot) {
    throw LuaArgumentError(what + " is a " + luaL_typename(L, index) + ", not a DownloadProgressInfo");
  }
  return *slot;
}

// SummarizeProgress(last, frames, fn) on script tables, changed in place as the C++ one changes
// its dictionaries: each non-empty queue of `frames` is emptied and its newest record becomes
// the patch's entry in `last`; then fn gets the sum of `last` (not called when nothing changed).
void SummarizeProgress(lua_State* L, scripting::LuaTable last, scripting::LuaTable frames, Opt<SumFn> progress) {
  if (!last || !frames) throw LuaArgumentError("SummarizeProgress needs two tables");
  if (!lua_checkstack(L, 6)) throw scripting::LuaError("Lua stack overflow");
  const int top = lua_gettop(L);
  std::map<std::string, DownloadProgressInfo> lastDict;
  std::map<std::string, std::queue<DownloadProgressInfo>> frameDict;
  try {
    last.Push(L);
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
      if (lua_type(L, -2) != LUA_TSTRING) throw LuaArgumentError("bad argument #1 (a key that is no patch name)");
      const std::string name = lua_tostring(L, -2);
      lastDict[name] = *ProgressAt(L, -1, "bad argument #1 (entry \"" + name + "\")");
      lua_pop(L, 1);
    }
    lua_pop(L, 1);
    frames.Push(L);
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
      if (lua_type(L, -2) != LUA_TSTRING) throw LuaArgumentError("bad argument #2 (a key that is no patch name)");
      const std::string name = lua_tostring(L, -2);
      if (!lua_istable(L, -1)) throw LuaArgumentError("bad argument #2 (queue \"" + name + "\" is no list)");
      std::queue<DownloadProgressInfo>& queue = frameDict[name];
      const lua_Unsigned count = std::min<lua_Unsigned>(lua_rawlen(L, -1), scripting::kMaxLuaListLength);
      for (lua_Unsigned i = 1; i <= count; ++i) {
        lua_rawgeti(L, -1, static_cast<lua_Integer>(i));
        queue.push(*ProgressAt(L, -1, "bad argument #2 (queue \"" + name + "\" entry " + std::to_string(i) + ")"));
        lua_pop(L, 1);
      }
      lua_pop(L, 1);
    }
    lua_settop(L, top);
  } catch (...) {
    lua_settop(L, top);
    throw;
  }
  std::vector<std::string> drained;
  for (const auto& [name, queue] : frameDict) {
    if (!queue.empty()) drained.push_back(name);
  }
  std::optional<DownloadProgressInfo> sum;
  std::mutex lock;
  MultiPatchManager::SummarizeProgress(lastDict, frameDict, lock, [&sum](DownloadProgressInfo info) { sum = info; });
  for (const std::string& name : drained) {
    last.Set(name, std::make_shared<DownloadProgressInfo>(lastDict[name]));
    frames.Push(L);
    lua_pushlstring(L, name.data(), name.size());
    lua_rawget(L, -2);
    for (lua_Integer i = static_cast<lua_Integer>(lua_rawlen(L, -1)); i >= 1; --i) {
      lua_pushnil(L);
      lua_rawseti(L, -2, i);
    }
    lua_pop(L, 2);
  }
  if (sum && progress.value && *progress.value) (*progress.value)(std::make_shared<DownloadProgressInfo>(*sum));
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
  using Status = MultiPatchManager::EPatchStatus;
  scripting::BindEnum<Status>("EPatchStatus", {{"NotDownloaded", Status::NotDownloaded},
                                               {"Downloading", Status::Downloading},
                                               {"Paused", Status::Paused},
                                               {"Downloaded", Status::Downloaded},
                                               {"Unknown", Status::Unknown}});
  using Step = EPatchDownloadStep;
  scripting::BindEnum<Step>("EPatchDownloadStep", {{"Download", Step::Download},
                                                   {"Verify", Step::Verify},
                                                   {"Unpack", Step::Unpack},
                                                   {"InitPackage", Step::InitPackage},
                                                   {"UpdateManifest", Step::UpdateManifest},
                                                   {"ClearBundle", Step::ClearBundle}});
  BindClass<MultiPatchManager>("MultiPatchManager")
      .Static<&MarkUpdateFinish>("MarkUpdateFinish")
      .Static<&NeedRequestRemoteInfo>("NeedRequestRemoteInfo")
      .Static<&IsPatchPrepared>("IsPatchPrepared")
      .Static<&IsPatchDownloading>("IsPatchDownloading")
      .Static<&CancelPatchDownload>("CancelPatchDownload")
      .Static<&ClearPatchDownloadCallback>("ClearPatchDownloadCallback")
      .Static<&ClearPatch>("ClearPatch")
      .Static<&GetPatchStatus>("GetPatchStatus")
      .Static<&InitPatchInfo>("InitPatchInfo")
      .Static<&UpdatePatchInfo>("UpdatePatchInfo")
      .Static<&TryGetRemotePatchInfo>("TryGetRemotePatchInfo")
      .Static<&PatchDownloadAsync>("PatchDownloadAsync")
      .Static<&HotfixDownload>("HotfixDownload")
      .Static<&GetHotfixPatchList>("GetHotfixPatchList")
      .Static<&SummarizeProgress>("SummarizeProgress");
}

}  // namespace vg::startup::KR
