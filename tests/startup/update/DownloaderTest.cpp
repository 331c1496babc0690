// The scripts' package zip downloader: outcome fields and forwarded callbacks.

#include "startup/update/Downloader.h"

#include <gtest/gtest.h>

#include "core/log/GLog.h"
#include "engine/scene/Behaviour.h"
#include "scripting/binding/Lua.h"
#include "startup/StartupTypes.h"
#include "startup/support/PatchStubs.h"
#include "engine/scene/Scenode.h"
#include "support/EngineTest.h"
#include "support/LoopbackHttpServer.h"
#include "support/WebRequestTestUtil.h"

namespace vg::startup {
namespace {

class RoutineHost final : public engine::Behaviour {};

class DownloaderTest : public test::EngineTest {};

TEST_F(DownloaderTest, WithoutAnExpectedCodeTheDownloadFailsClearlyAndTheOutcomeIsKept) {
  test::LoopbackHttpServer http;
  http.ServeFile("/pkg.zip", std::make_shared<const std::string>("PK not checked"));
  http.Start();
  auto* host = engine::Scenode::Create("Host")->AddComponent<RoutineHost>();
  for (const bool withCallbacks : {false, true}) {
    DownloaderConfig config;
    config.ShowUrlDialog = withCallbacks;
    std::vector<assets::DownloadFinishRecord> finishes;
    std::vector<assets::DownloadErrorRecord> errors;
    if (withCallbacks) {
      config.DownloadFinishCallback = [&](const assets::DownloadFinishRecord& r) { finishes.push_back(r); };
      config.DownloadErrorCallback = [&](const assets::DownloadErrorRecord& r) { errors.push_back(r); };
    }
    Downloader downloader(config);
    downloader.DownloadSuccess = true;  // replaced by the finish record
    auto routine = host->StartRoutine(downloader.Download(http.Url("/pkg.zip"), data.Join("pkg"), "pkg.zip"));
    ASSERT_TRUE(test::RunFramesUntil(clock, [&] { return !routine.IsRunning(); }));
    EXPECT_FALSE(downloader.DownloadSuccess);
    EXPECT_EQ(downloader.ErrorInfo, "File code is empty, the archive cannot be verified");
    EXPECT_TRUE(http.Requests().empty());
    if (withCallbacks) {
      ASSERT_EQ(finishes.size(), 1u);
      EXPECT_FALSE(finishes[0].succeeded);
      EXPECT_EQ(finishes[0].fileName, "");
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_EQ(errors[0].errorText, downloader.ErrorInfo);
    }
  }
}

// A script drives the downloader against the loopback server: the configuration's members,
// the outcome fields and the callbacks with their records as the script sees them.
TEST_F(DownloaderTest, AScriptConfiguresStartsAndReadsADownload) {
  RegisterStartupTypes();
  core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);
  test::LoopbackHttpServer http;
  http.ServeFile("/pkg.zip", std::make_shared<const std::string>("PK not checked"));
  http.Start();
  scripting::LuaState lua;
  lua.Global().Set("url", http.Url("/pkg.zip"));
  lua.Global().Set("savePath", data.Join("pkg"));
  lua.DoString(R"(
    config = DownloaderConfig()
    defaults = table.concat({config.FailedTryAgain, config.Timeout, tostring(config.ShowUrlDialog),
                             tostring(config.DownloadFinishCallback)}, " ")
    config.FailedTryAgain = 1
    config.Timeout = 9
    config.ShowUrlDialog = false
    local function never() error("no progress expected") end
    config.DownloadUpdateCallback = never
    config.DownloadFileBeginCallback = never
    sameCallback = config.DownloadUpdateCallback == never
    downloader = Downloader(config)
    downloader.DownloadSuccess = true
    -- Set after the downloader was made: it shares the configuration.
    config.DownloadFinishCallback = function(record) finish = record end
    config.DownloadErrorCallback = function(record) failure = record; error("a failing script callback") end
    routine = downloader:Download(url, savePath, "pkg.zip")
  )", "test");
  EXPECT_EQ(lua.Global().Get<std::string>("defaults"), "5 5 true nil");
  EXPECT_EQ(lua.Global().Get<bool>("sameCallback"), true);
  auto done = [&] {
    lua.DoString("done = routine.IsDone", "poll");
    return lua.Global().Get<bool>("done").value_or(false);
  };
  ASSERT_TRUE(test::RunFramesUntil(clock, done));
  lua.DoString(R"(
    outcome = table.concat({tostring(downloader.DownloadSuccess), downloader.ErrorInfo, downloader.DownloadStep,
                            downloader.ErrorCode}, "|")
    finishText = table.concat({tostring(finish.Succeed), "[" .. finish.FileName .. "]"}, " ")
    failureText = failure.ErrorInfo .. "|" .. failure.Step .. "|" .. failure.ErrorCode
    downloader.ErrorInfo = "cleared"
    cleared = downloader.ErrorInfo
  )", "test");
  EXPECT_EQ(lua.Global().Get<std::string>("outcome"), "false|File code is empty, the archive cannot be verified|1|0");
  EXPECT_EQ(lua.Global().Get<std::string>("finishText"), "false []");
  EXPECT_EQ(lua.Global().Get<std::string>("failureText"), "File code is empty, the archive cannot be verified|1|0");
  EXPECT_TRUE(logs->Contains("[Downloader] DownloadErrorCallback failed:"));
  EXPECT_EQ(lua.Global().Get<std::string>("cleared"), "cleared");
  EXPECT_TRUE(http.Requests().empty()) << "an archive that cannot be checked is never fetched";
}

// With the archive's code and size from the script the download is checked and unpacked; a
// wrong code fails the check and nothing is unpacked.
TEST_F(DownloaderTest, AScriptNamingTheArchivesCodeAndSizeGetsItCheckedAndUnpacked) {
  RegisterStartupTypes();
  const std::string archive = test::BuildZip({{"pkg/readme.txt", "unpacked"}});
  test::LoopbackHttpServer http;
  http.ServeFile("/pkg.zip", std::make_shared<const std::string>(archive));
  http.Start();
  scripting::LuaState lua;
  lua.Global().Set("url", http.Url("/pkg.zip"));
  lua.Global().Set("size", static_cast<std::int64_t>(archive.size()));
  const struct {
    const char* name;
    std::string code;
    const char* outcome;  // DownloadSuccess|DownloadStep
  } cases[] = {
      {"right", test::Md5Hex(archive), "true|0"},
      {"wrong", std::string(32, '0'), "false|1"},
  };
  for (const auto& c : cases) {
    lua.Global().Set("code", c.code);
    lua.Global().Set("savePath", data.Join(std::string("out-") + c.name));
    lua.DoString(R"(
      config = DownloaderConfig()
      defaults = "[" .. config.FileCode .. "] " .. config.FileSize
      config.FileCode = code
      config.FileSize = size
      config.FailedTryAgain = 0
      readBack = config.FileCode == code and config.FileSize == size
      downloader = Downloader(config)
      routine = downloader:Download(url, savePath, "pkg.zip")
    )", "test");
    EXPECT_EQ(lua.Global().Get<std::string>("defaults"), "[] 0");
    EXPECT_EQ(lua.Global().Get<bool>("readBack"), true) << c.name;
    auto done = [&] {
      lua.DoString("done = routine.IsDone", "poll");
      return lua.Global().Get<bool>("done").value_or(false);
    };
    ASSERT_TRUE(test::RunFramesUntil(clock, done)) << c.name;
    lua.DoString(R"(outcome = tostring(downloader.DownloadSuccess) .. "|" .. downloader.DownloadStep)", "test");
    EXPECT_EQ(lua.Global().Get<std::string>("outcome"), c.outcome) << c.name;
    EXPECT_EQ(std::filesystem::exists(data.Join(std::string("out-") + c.name + "/pkg/readme.txt")),
              std::string(c.name) == "right")
        << c.name;
  }
  EXPECT_EQ(data.Read("out-right/pkg/readme.txt"), "unpacked");
}

TEST_F(DownloaderTest, ScriptsBuildReadWriteAndAddProgressRecords) {
  RegisterStartupTypes();
  scripting::LuaState lua;
  lua.DoString(R"(
    local a = DownloadProgressInfo(100, 1000, 2.5)
    local b = DownloadProgressInfo()
    b.DownloadedBytes = 50
    b.TotalBytes = 4294967296
    b.Speed = 0.5
    local sum = a + b
    text = table.concat({sum.DownloadedBytes, sum.TotalBytes, sum.Speed, a.DownloadedBytes}, " ")
    ok, message = pcall(function() return a + 1 end)
  )", "test");
  EXPECT_EQ(lua.Global().Get<std::string>("text"), "150 4294968296 3.0 100");
  EXPECT_EQ(lua.Global().Get<bool>("ok"), false);
}

}  // namespace
}  // namespace vg::startup
