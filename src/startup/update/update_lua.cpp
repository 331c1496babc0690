// Script-facing members of the package zip downloader:
//
//   local config = DownloaderConfig()
//   config.Timeout = 10
//   config.FileCode = "9e107d9d372bb6826bd81d3542a419d6"   -- the archive's MD5; required
//   config.FileSize = 1024                                  -- its size in bytes
//   config.DownloadErrorCallback = function(record) GLog.Warning(record.ErrorInfo) end
//   local downloader = Downloader(config)
//   local routine = downloader:Download(url, savePath, "pkg.zip")
//   while not routine.IsDone do coroutine.yield() end
//
// Both are shared handles; the downloader shares the configuration, so a callback set later still
// counts. The callbacks receive their records as tables with the members PackageName, Succeed,
// FileName (finish); Progress, TotalDownloadCount, CurrentDownloadCount, TotalDownloadBytes,
// CurrentDownloadBytes (progress); ErrorInfo, ErrorCode, Step (error); FileSize (file begin). A
// script callback that fails is logged and the download carries on.

#include "startup/update/update_lua.h"

#include <memory>
#include <string>

#include "core/log/GLog.h"
#include "engine/loop/Runtime.h"
#include "scripting/binding/Lua.h"
#include "scripting/binding/SharedHandle.h"
#include "startup/update/Downloader.h"

namespace vg::scripting {

namespace detail_records {
// Sets one string member of the table on top of the stack. The pushed value lies above the table,
// which is therefore at -2, and lua_setfield pops the value again, so the table is back on top for
// the next member. Passing the length keeps bytes that follow an embedded zero.
inline void SetString(lua_State* L, const char* key, const std::string& value) {
  lua_pushlstring(L, value.data(), value.size());
  lua_setfield(L, -2, key);
}
// Same stack contract as SetString: the table must be on top before the call and is on top again
// after it.
inline void SetInteger(lua_State* L, const char* key, lua_Integer value) {
  lua_pushinteger(L, value);
  lua_setfield(L, -2, key);
}
}  // namespace detail_records

template <>
struct LuaType<assets::DownloadFinishRecord> {
  // Leaves one new table on the stack. The 3 given to lua_createtable is a size hint for the named
  // members, not a limit; it should follow when a member is added.
  static void Push(lua_State* L, const assets::DownloadFinishRecord& r) {
    lua_createtable(L, 0, 3);
    detail_records::SetString(L, "PackageName", r.packageName);
    lua_pushboolean(L, r.succeeded ? 1 : 0);
    lua_setfield(L, -2, "Succeed");
    detail_records::SetString(L, "FileName", r.fileName);
  }
};

template <>
struct LuaType<assets::DownloadUpdateRecord> {
  static void Push(lua_State* L, const assets::DownloadUpdateRecord& r) {
    lua_createtable(L, 0, 6);
    detail_records::SetString(L, "PackageName", r.packageName);
    // Pushed by hand because SetInteger would cut off a fraction.
    lua_pushnumber(L, r.progress);
    lua_setfield(L, -2, "Progress");
    detail_records::SetInteger(L, "TotalDownloadCount", r.totalDownloadCount);
    detail_records::SetInteger(L, "CurrentDownloadCount", r.currentDownloadCount);
    detail_records::SetInteger(L, "TotalDownloadBytes", r.totalDownloadBytes);
    detail_records::SetInteger(L, "CurrentDownloadBytes", r.currentDownloadBytes);
  }
};

template <>
struct LuaType<assets::DownloadErrorRecord> {
  // The keys are what scripts read, and they need not match the C++ names: errorText arrives as
  // ErrorInfo. Renaming a C++ field is harmless to scripts, changing a key is not.
  static void Push(lua_State* L, const assets::DownloadErrorRecord& r) {
    lua_createtable(L, 0, 5);
    detail_records::SetString(L, "PackageName", r.packageName);
    detail_records::SetString(L, "FileName", r.fileName);
    detail_records::SetString(L, "ErrorInfo", r.errorText);
    detail_records::SetInteger(L, "ErrorCode", r.errorCode);
    detail_records::SetInteger(L, "Step", r.step);
  }
};

template <>
struct LuaType<assets::DownloadFileBeginRecord> {
  static void Push(lua_State* L, const assets::DownloadFileBeginRecord& r) {
    lua_createtable(L, 0, 3);
    detail_records::SetString(L, "PackageName", r.packageName);
    detail_records::SetString(L, "FileName", r.fileName);
    detail_records::SetInteger(L, "FileSize", r.fileSize);
  }
};

}  // namespace vg::scripting

namespace vg::startup {

namespace {

using scripting::LuaFunction;
using ConfigHandle = std::shared_ptr<DownloaderConfig>;
using DownloaderHandle = std::shared_ptr<Downloader>;

// A script function as a record callback; kept recognisable so the property reads it back.
template <class Record>
struct ScriptCallback {
  // The property's name, used in the log line of a failed call.
  std::string name;
  LuaFunction<void(const Record&)> fn;
  void operator()(const Record& record) const {
    try {
      // A failure is caught around this call so that a script error does not unwind into the
      // download code that invoked the callback.
      fn(record);
    } catch (const std::exception& error) {
      core::GLog::Error("[Downloader] " + name + " failed: " + error.what());
    }
  }
};

template <class Record, std::function<void(const Record&)> DownloaderConfig::*Member>
LuaFunction<void(const Record&)> GetCallback(const ConfigHandle& self) {
  // target gives a pointer just when the stored callable has exactly this type. With no callback
  // set, or one set from C++ as a plain lambda, it gives null and the caller gets an empty
  // function.
  if (const auto* script = (self.get()->*Member).template target<ScriptCallback<Record>>()) return script->fn;
  return {};
}

template <class Record, std::function<void(const Record&)> DownloaderConfig::*Member, const char* Name>
void SetCallback(const ConfigHandle& self, LuaFunction<void(const Record&)> fn) {
  // An empty function is stored as nullptr, so the member tests as unset; wrapped in a
  // ScriptCallback it would look callable to the downloader.
  if (fn) {
    self.get()->*Member = ScriptCallback<Record>{Name, std::move(fn)};
  } else {
    self.get()->*Member = nullptr;
  }
}

// Named arrays, because a string literal cannot be a template argument. Each array is both the
// property name that scripts use and the name in the failure log, so the two cannot drift apart.
constexpr char kFinish[] = "DownloadFinishCallback";
constexpr char kUpdate[] = "DownloadUpdateCallback";
constexpr char kError[] = "DownloadErrorCallback";
constexpr char kFileBegin[] = "DownloadFileBeginCallback";

ConfigHandle NewConfig() { return std::make_shared<DownloaderConfig>(); }
DownloaderHandle NewDownloader(ConfigHandle config) { return std::make_shared<Downloader>(std::move(config)); }

// The routine keeps the downloader alive until the operation is done.
engine::Routine RunDownload(DownloaderHandle self, std::string url, std::string savePath, std::string fileName) {
  // The parameters are taken by value so that they live in the coroutine's frame across the wait;
  // references to the arguments of the script's call would dangle once that call returned.
  co_await self->Download(std::move(url), std::move(savePath), std::move(fileName));
}

// Starts the download as a routine of the current runtime and returns its handle without waiting
// for the end. Passing self on by value adds a reference, so the script may drop its own
// downloader handle meanwhile.
std::shared_ptr<engine::RoutineHandle> Download(const DownloaderHandle& self, std::string url, std::string savePath,
                                                std::string fileName) {
  return std::make_shared<engine::RoutineHandle>(engine::Runtime::Current().Routines().Start(
      nullptr, RunDownload(self, std::move(url), std::move(savePath), std::move(fileName))));
}

}  // namespace

void BindUpdateTypes() {
  using scripting::BindSharedHandle;
  using assets::DownloadErrorRecord;
  using assets::DownloadFileBeginRecord;
  using assets::DownloadFinishRecord;
  using assets::DownloadUpdateRecord;
  using C = DownloaderConfig;
  // Plain settings bind straight to their members. The callbacks are properties instead, because a
  // script function has to be wrapped on the way in and unwrapped on the way out.
  BindSharedHandle<DownloaderConfig>("DownloaderConfig")
      .Constructor<&NewConfig>()
      .Field<&C::FailedTryAgain>("FailedTryAgain")
      .Field<&C::Timeout>("Timeout")
      .Field<&C::ShowUrlDialog>("ShowUrlDialog")
      .Field<&C::FileCode>("FileCode")
      .Field<&C::FileSize>("FileSize")
      .Property<&GetCallback<DownloadFinishRecord, &C::DownloadFinishCallback>,
                &SetCallback<DownloadFinishRecord, &C::DownloadFinishCallback, kFinish>>(kFinish)
      .Property<&GetCallback<DownloadUpdateRecord, &C::DownloadUpdateCallback>,
                &SetCallback<DownloadUpdateRecord, &C::DownloadUpdateCallback, kUpdate>>(kUpdate)
      .Property<&GetCallback<DownloadErrorRecord, &C::DownloadErrorCallback>,
                &SetCallback<DownloadErrorRecord, &C::DownloadErrorCallback, kError>>(kError)
      .Property<&GetCallback<DownloadFileBeginRecord, &C::DownloadFileBeginCallback>,
                &SetCallback<DownloadFileBeginRecord, &C::DownloadFileBeginCallback, kFileBegin>>(kFileBegin);
  // The constructor takes a configuration handle, so a script creates its DownloaderConfig first.
  // The fields carry the outcome of a download and are meant to be read once its routine is done.
  BindSharedHandle<Downloader>("Downloader")
      .Constructor<&NewDownloader>()
      .Method<&Download>("Download")
      .Field<&Downloader::DownloadSuccess>("DownloadSuccess")
      .Field<&Downloader::DownloadStep>("DownloadStep")
      .Field<&Downloader::ErrorInfo>("ErrorInfo")
      .Field<&Downloader::ErrorCode>("ErrorCode");
}

}  // namespace vg::startup
