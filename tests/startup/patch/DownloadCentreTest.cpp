// The download centre of optional patches driven by a real Lua script through the bridge: the
// automatic queue one patch at a time with "/pkgs" and CDN stubs, the messages into the scripts,
// a patch put at the head, and the one cancellation report of a stop.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "core/log/GLog.h"
#include "engine/object/Object.h"
#include "engine/threading/MainThreadDispatcher.h"
#include "scripting/lua/LuaManager.h"
#include "scripting/lua/LuaSystem.h"
#include "scripting/preload/PreloadConfigs.h"
#include "sdk/domains/DomainsMgr.h"
#include "startup/StartupTypes.h"
#include "startup/patch/MultiPatchManager.h"
#include "startup/patch/MultiPatchManagerAdapter.h"
#include "startup/patch/PatchDownloader.h"
#include "startup/support/PatchStubs.h"
#include "startup/support/TransferQuiet.h"
#include "startup/versioncheck/VersionProcedure.h"
#include "startup/version/VersionInfoMgr.h"
#include "support/EngineTest.h"
#include "support/WebRequestTestUtil.h"

namespace vg::startup::KR {
namespace {

namespace fs = std::filesystem;

// The scripts' side of the test. Dispatched messages and the finish and error callbacks go into
// one list, so their order relative to each other can be compared as a single string. An error
// entry reads error:name:step:code:text. The progress callback is left nil here, and a test that
// needs it registers its own.
constexpr const char* kCentreScript = R"(
log = {}
Event = { dispatch = function(message, arg) log[#log + 1] = message .. ":" .. tostring(arg) end }
MultiPatchManagerAdapter.GetAllPatchesCallback = function() return { "p1", "p2", "p3" } end
for _, name in ipairs({ "p1", "p2", "p3" }) do
  MultiPatchManagerAdapter.RegisterCallbacks(name, nil,
    function(n) log[#log + 1] = "finish:" .. n end,
    function(n, step, code, text) log[#log + 1] = "error:" .. n .. ":" .. step .. ":" .. code .. ":" .. text end)
end
)";

// Runs the static adapter and the patch manager against a loopback server that plays both the list
// API and the CDN. A test first sets serve and api as it needs, then calls StartScripts, then
// drives the queue through Lua and steps frames. The adapter, version and speed limit settings are
// static and outlive a test, so they are put in order at both ends.
class DownloadCentreTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);
    RegisterStartupTypes();
    MultiPatchManagerAdapter::Reset();
    sdk::DomainsMgr::UnInitialize();
    PatchDownloader::SetGlobalDownloadSpeedLimitEnabled(false);
    scripting::PreloadConfigs::Instance().Clear();
    scripting::LuaManager::luaCustomLoader = &scripting::PreloadConfigs::Instance();
    // One archive serves all three patches, so they share one hash and one size and differ only in
    // name.
    archive = std::make_shared<const std::string>(test::DemoPatchZip(false));
    data.Write("persistent/res_version.txt",
               R"({"Version":"1.0.0.5","PackageNames":["DefaultPackage"],"PkgVersionMap":{"firstpkg":"1.0.0.5"}})");
    VersionInfoMgr::InitVersion(std::nullopt);
    VersionInfo latest;
    latest.app_ver = "1.0.0";
    latest.res_ver = "1.0.0.5";
    VersionProcedure::SetLatestVersionInfo(latest);
    patches = MultiPatchManager::Instance();
    patches->MarkUpdateFinish();
  }
  void TearDown() override {
    // Printed first, while the log lines still exist: ResetForTests and the base TearDown come
    // later. Each line is cut at 300 characters.
    if (HasFailure()) {
      for (const auto& line : logs->Lines()) std::fprintf(stderr, "  log: %s\n", line.message.substr(0, 300).c_str());
    }
    // Downloads are cancelled before the stalled and held replies are let go, so a freed reply
    // finds its download already stopped. The wait for transfers comes last, because a handler
    // still blocked in the server would keep its transfer open.
    for (const char* name : {"p1", "p2", "p3"}) patches->CancelPatchDownload_Inner(name);
    http.ReleaseStall();
    http.Release();
    test::WaitForTransfersToEnd();
    // What the last transfers posted to the main thread runs in this test's runtime, not in the
    // next test's.
    Step();
    EXPECT_FALSE(engine::MainThreadDispatcher::Main().HasPending()) << "work left for the next test";
    // The Ref is empty when a test never reached StartScripts.
    if (system) engine::Object::DestroyImmediate(system.Get());
    MultiPatchManagerAdapter::Reset();
    PatchDownloader::SetGlobalDownloadSpeedLimitEnabled(true);
    sdk::DomainsMgr::UnInitialize();
    scripting::PreloadConfigs::Instance().Clear();
    core::GLog::ResetForTests();
    EngineTest::TearDown();
  }

  // Serves the three archives and the list naming them, then starts the server and the scripts.
  void StartScripts(bool defaultReply = true) {
    // Collects the "zips" object of the list reply, one entry per patch, for example
    // "p1":{"name":"p1.zip","hash":...,"size":...}. A comma goes before every entry but the first.
    std::string zips;
    for (const char* name : {"p1", "p2", "p3"}) {
      // The route comes from the manager's own BuildPatchUrl, so the stub answers at the path the
      // manager builds. The serve options are handed over here, which is why a test must change
      // them before calling StartScripts.
      http.ServeFile(patches->BuildPatchUrl("/cdn", std::string(name) + ".zip"), archive, serve);
      zips += std::string(zips.empty() ? "" : ",") + "\"" + name + "\":{\"name\":\"" + name + ".zip\",\"hash\":\"" +
              test::Md5Hex(*archive) + "\",\"size\":" + std::to_string(archive->size()) + "}";
    }
    // The archive routes are in place before the server starts, and the server's URL is asked for
    // only afterwards, for the request host and the reply.
    http.Start();
    VersionProcedure::SetCurRequestHost(http.Url(""));
    // With false, no list reply is set here, and the test supplies its own once the server is
    // running and its URL is known.
    if (defaultReply) {
      api.SetReply(R"({"code":1,"msg":"","time":1,"data":{"zip_url":[")" + http.Url("/cdn") + R"("],"zips":{)" +
                   zips + "}}}");
    }
    // The script has to be on disk before OnStart, since the tests use its globals, such as log,
    // straight afterwards.
    content.Write("scripts/main.lua", kCentreScript);
    system = engine::Object::Create<scripting::LuaSystem>();
    system->OnStart();
  }
  void Lua(const std::string& code) { system->luaEnv()->DoString(code, "test"); }
  std::string Log() { return Eval("table.concat(log, ' ')"); }
  // The conversion to text happens inside Lua, so false comes back as "false" and nil as "nil",
  // and lua_tostring always finds a string. The text is copied into a std::string before the pop,
  // because Lua's pointer is only good while the value is on the stack.
  std::string Eval(const std::string& expression) {
    auto results = system->luaEnv()->DoString("return tostring(" + expression + ")", "eval");
    lua_State* L = system->luaEnv()->L();
    results[0].Push(L);
    std::string text = lua_tostring(L, -1);
    lua_pop(L, 1);
    return text;
  }
  bool RunUntilLog(const std::string& needle) {
    return test::RunFramesUntil(clock, [&] { return Log().find(needle) != std::string::npos; }, 3000, 0.05);
  }

  test::ServeOptions serve;
  test::LoopbackHttpServer http;
  test::PkgsApiStub api{http};
  std::shared_ptr<const std::string> archive;
  MultiPatchManager* patches = nullptr;
  engine::Ref<scripting::LuaSystem> system;
};

TEST_F(DownloadCentreTest, TheQueueDownloadsOneAtATimeAndAPickedPatchGoesFirst) {
  StartScripts();
  Lua(R"(MultiPatchManagerAdapter.TryAutoDownload(""))");
  EXPECT_EQ(MultiPatchManagerAdapter::AutoDownloadPatchName(), "p1");
  // The player picks p3 while p1 runs: next in line, ahead of p2.
  Lua(R"(picked = MultiPatchManagerAdapter.StartDownloadPatch("p3"))");
  // False means only that p3 did not start at once. It is still queued, as the log below shows.
  EXPECT_EQ(Eval("picked"), "false");

  // The finish message of p2 is the last entry of the whole run, so waiting for it lets the
  // complete log be compared.
  ASSERT_TRUE(RunUntilLog("PATCH_DOWNLOAD_FINISH:p2")) << Log();
  // Between two patches the order is fixed: the finished patch's callback, the start message of
  // the next, then the finish message of the first. After p1 that gives finish:p1, AUTO_START:p3,
  // FINISH:p1. After p2 nothing is left to start, so its two finish entries stand together.
  EXPECT_EQ(Log(),
            "PATCH_DOWNLOAD_AUTO_START:p1 finish:p1 PATCH_DOWNLOAD_AUTO_START:p3 PATCH_DOWNLOAD_FINISH:p1 "
            "finish:p3 PATCH_DOWNLOAD_AUTO_START:p2 PATCH_DOWNLOAD_FINISH:p3 finish:p2 PATCH_DOWNLOAD_FINISH:p2");
  EXPECT_EQ(http.MaxActiveTransfers(), 1);
  EXPECT_EQ(api.Requests(), 1) << "the list request covered all three";
  // A drained queue is reset to no value, not left as an empty list.
  EXPECT_FALSE(MultiPatchManagerAdapter::Queue().has_value());
  for (const char* name : {"p1", "p2", "p3"}) {
    EXPECT_TRUE(fs::exists(data.Join(std::string("persistent/Qex/") + name + "/DefaultPackage/manifest.json")));
    EXPECT_TRUE(patches->IsPatchPrepared(name)) << name;
  }
  const auto requests = http.Requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.front().path, "/api/update_v2/index/pkgs");
}

TEST_F(DownloadCentreTest, AStopDuringTheTransferReportsOneCancellation) {
  // The archive stops after 1000 bytes, which holds the transfer open so that the stop surely
  // lands in the middle of it.
  serve.stallAtByte = 1000;
  StartScripts();
  Lua(R"(MultiPatchManagerAdapter.TryAutoDownload(""))");
  ASSERT_TRUE(test::RunFramesUntil(clock, [&] { return http.ActiveTransfers() == 1; }, 3000, 0.05));
  Lua(R"(MultiPatchManagerAdapter.StopDownloadPatch("p1"))");
  // Extra frames give a second report the chance to show up; the exact comparison of the log would
  // catch it.
  Frames(5);
  EXPECT_EQ(Log(), "PATCH_DOWNLOAD_AUTO_START:p1 error:p1:0:-2:Canceled");
  EXPECT_TRUE(MultiPatchManagerAdapter::AutoDownloadPatchName().empty());
  // A stop by request is not a failure: p1 stays out of the failed names and its status is Paused.
  EXPECT_FALSE(MultiPatchManagerAdapter::FailedAutoDownloadPatchNames().contains("p1"));
  EXPECT_EQ(patches->GetPatchStatus("p1").Status, MultiPatchManager::EPatchStatus::Paused);
}

// The progress callback gets a DownloadProgressInfo; one registered later gets the stored
// progress at once, as its own record.
TEST_F(DownloadCentreTest, ProgressReachesTheScriptsAsADownloadProgressInfo) {
  serve.stallAtByte = 1000;
  StartScripts();
  Lua(R"(
    MultiPatchManagerAdapter.RegisterCallbacks("p1", function(n, info) progressOf, progress = n, info end, nil, nil)
    MultiPatchManagerAdapter.TryAutoDownload("")
  )");
  // The expression gives "0" both before the first callback and for a callback with no bytes yet,
  // so the loop ends only on real progress.
  ASSERT_TRUE(test::RunFramesUntil(clock, [&] { return Eval("progress and progress.DownloadedBytes or 0") != "0"; },
                                   3000, 0.05));
  EXPECT_EQ(Eval("progressOf"), "p1");
  EXPECT_EQ(Eval("progress.TotalBytes"), std::to_string(archive->size()));
  // The callback has to run inside RegisterCallbacks: the next statement indexes stored and would
  // raise an error if it were still nil.
  Lua(R"(
    MultiPatchManagerAdapter.RegisterCallbacks("p1", function(n, info) stored = info end, nil, nil)
    stored.Speed = -1   -- the script's own copy
  )");
  EXPECT_EQ(Eval("stored.TotalBytes"), std::to_string(archive->size())) << "called at once with the stored progress";
  // rawequal compares identity and bypasses metamethods, so this proves two separate records.
  EXPECT_EQ(Eval("rawequal(stored, progress)"), "false");
  Lua(R"(MultiPatchManagerAdapter.StopDownloadPatch("p1"))");
  Frames(5);
}

TEST_F(DownloadCentreTest, AStopDuringThePatchListRequestReportsOneCancellation) {
  // Holds back the list reply, so the stop arrives before any archive is known or requested.
  api.Hold(true);
  StartScripts();
  Lua(R"(MultiPatchManagerAdapter.TryAutoDownload(""))");
  ASSERT_TRUE(test::RunFramesUntil(clock, [&] { return api.Requests() == 1; }, 3000, 0.05));
  Lua(R"(MultiPatchManagerAdapter.StopDownloadPatch("p1"))");
  // The list reply arrives only after the stop. In the 20 frames that follow it must neither start
  // the download nor cause a second report.
  http.Release();
  Frames(20);
  // No AUTO_START entry appears, since the stop came before the list was answered. The text also
  // differs from the "Canceled" of a stopped transfer.
  EXPECT_EQ(Log(), "error:p1:0:-2:Patch download canceled.");
  EXPECT_FALSE(patches->IsPatchDownloading("p1"));
}

TEST_F(DownloadCentreTest, HostileNamesInThePatchListTouchNothingOutsideTheDataFolders) {
  data.Write("outside/keep.txt", "keep");
  std::string zips;
  // Names that climb out of the folder, are absolute, are empty or contain a separator. They go
  // through the JSON library, which does the quoting.
  for (const char* name : {"../../outside", "/abs", "", "a/b"}) {
    nlohmann::json entry = {{"name", "x.zip"}, {"hash", test::Md5Hex(*archive)}, {"size", archive->size()}};
    zips += std::string(zips.empty() ? "" : ",") + nlohmann::json(name).dump() + ":" + entry.dump();
  }
  // Here the patch name is plain and the archive name inside the entry is the one that climbs out.
  zips += R"(,"evil":{"name":"../../outside/keep.txt","hash":"00","size":10})";
  StartScripts(false);
  api.SetReply(R"({"code":1,"data":{"zip_url":[")" + http.Url("/cdn") + R"("],"zips":{)" + zips + "}}}");
  Lua(R"(MultiPatchManagerAdapter.GetAllPatchesCallback = function() return { "../../outside", "/abs", "a/b", "evil" } end
         for _, n in ipairs({ "../../outside", "/abs", "a/b", "evil" }) do
           MultiPatchManagerAdapter.RegisterCallbacks(n, nil, nil,
             function(n, step, code, text) log[#log + 1] = "error:" .. n .. ":" .. code end)
         end
         MultiPatchManagerAdapter.TryAutoDownload(""))");
  // "evil" is last in the list of patches, so once its error is logged the other three must have
  // theirs too.
  ASSERT_TRUE(RunUntilLog("error:evil:-1")) << Log();
  for (const char* name : {"../../outside", "/abs", "a/b"}) {
    EXPECT_THAT(Log(), ::testing::HasSubstr(std::string("error:") + name + ":-1")) << name;
  }
  // ClearPatch gets the same names directly, along with the empty one that the queue was not
  // given. The kept file shows that no deletion reached outside the data folders.
  Lua(R"(for _, n in ipairs({ "../../outside", "/abs", "", "a/b", "evil" }) do MultiPatchManager.ClearPatch(n) end)");
  EXPECT_EQ(data.Read("outside/keep.txt"), "keep");
  EXPECT_FALSE(fs::exists(data.Join("persistent/loadTemp")));
  EXPECT_EQ(http.MaxActiveTransfers(), 0) << "nothing was fetched";
}

}  // namespace
}  // namespace vg::startup::KR
