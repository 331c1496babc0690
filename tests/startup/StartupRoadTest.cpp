// The whole start-up road of the demo in one process, on the fake clock: the demo's first scene
// with remote content on, three game-API hosts (the first never answers, the second refuses, the
// third is the local services' game API), the build's CDN with its hot fix, and the echo game
// server the scripts connect to. The bus events of the run are compared with a golden list.

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ClientAreas.h"
#include "ContentRoutes.h"
#include "EchoGameServer.h"
#include "assets/patch/ZipUtility.h"
#include "core/config/BuiltinConfig.h"
#include "core/log/GLog.h"
#include "core/messaging/BusRecords.h"
#include "core/messaging/Messenger.h"
#include "core/startup/SystemSettings.h"
#include "engine/scene/SceneFile.h"
#include "engine/storage/DataFolders.h"
#include "engine/time/Clock.h"
#include "engine/storage/StoredSettings.h"
#include "platform/sdk/FakeVantelSdk.h"
#include "sdk/domains/DomainsMgr.h"
#include "sdk/SdkServices.h"
#include "startup/ClientServices.h"
#include "startup/procedures/QexAssetProcedure.h"
#include "startup/version/VersionInfoMgr.h"
#include "startup/versioncheck/VersionProcedure.h"
#include "startup/version/VersionRecords.h"
#include "support/EngineTest.h"
#include "support/LoopbackHttpServer.h"
#include "support/WebRequestTestUtil.h"
#include "widgets/text/VgLocalizeUtil.h"

namespace vg::startup {
namespace {

namespace fs = std::filesystem;
using core::Messenger;
using core::ThinkingAnalyInfo;

constexpr double kDt = 1.0 / 60.0;
// An id no text table uses: it marks the table the localisation reset must replace.
constexpr int kMarkerTextId = 987654;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A game-API host that accepts the connection and never answers (until destroyed).
class SilentHost {
 public:
  SilentHost() {
    m_Http.server().Get(".*", [this](const httplib::Request&, httplib::Response& response) {
      m_Http.WaitUntilReleased();
      response.status = 504;
    });
    m_Http.Start();
  }
  ~SilentHost() { m_Http.Release(); }
  std::string Host() const { return m_Http.Url(""); }

 private:
  test::LoopbackHttpServer m_Http;
};

class StartupRoadTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    sdk::ResetSdkProcessState();
    test::RegisterClientAreas();
    engine::DataFolders::SetContentPath(VG_TEST_CONTENT_DIR);
    const std::string login = R"({"openuserid":"demo-player-1","accessToken":"demo-access-token","type":0})";
    sdk.AnswerAlways("LoginSilent", 1051, login);
    sdk.AnswerAlways("Login", 1051, login);
    sdk.AnswerAlways("GetGameDomains", 1306, std::string(R"(["demo.example"])"));

    routes.Install(api.server(), "");
    api.Start();
    routes.SetBaseUrl(api.Url(""));
    // As `vgclient --game-api ... --remote-content on` sets them.
    core::BuiltinConfig::OverrideUpdateUrls(std::vector<std::string>{silent.Host(), refusing.Url(""), api.Url("")});
    core::SystemSettings::OverrideUseRemoteAsset(true);
    sdk::DomainsMgr::UseListedUrls(true);
    RecordBus();
  }
  void TearDown() override {
    if (HasFailure()) {
      for (const auto& line : logs->Lines()) std::fprintf(stderr, "  log: %s\n", line.message.substr(0, 300).c_str());
    }
    ShutDownRuntime();
    sdk.WaitIdle();
    sdk::ResetSdkProcessState();
    core::GLog::ResetForTests();
    EngineTest::TearDown();
  }

  void Boot() {
    engine::SceneFile::Register(runtime().Scenes(), "Boot",
                                (fs::path(VG_TEST_CONTENT_DIR) / "scenes" / "Boot.json").string());
    runtime().Scenes().LoadScene("Boot");
    core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);
  }
  bool RunUntil(const std::function<bool()>& done, int maxFrames = 6000) {
    return test::RunFramesUntil(
        clock,
        [&] {
          sdk.WaitIdle();
          return done();
        },
        maxFrames, kDt);
  }
  bool Seen(const std::string& event) const { return std::find(bus.begin(), bus.end(), event) != bus.end(); }
  double Now() const { return clock.MonotonicSeconds(); }

  void Record(std::string event) { bus.push_back(std::move(event)); }
  template <class... Args, class Describe>
  void Listen(const char* name, Describe describe) {
    Messenger::AddListener<Args...>(name, [this, name, describe](const Args&... args) {
      Record(std::string(name) + "(" + describe(args...) + ")");
    });
  }
  void RecordBus() {
    for (const char* name : {"ON_VERSION_CHECK_START", "ON_VERSION_REQUEST_START", "ON_TQ_VERSION_CHECK_END",
                             "ON_HOTFIX_START", "ON_PRELOAD_START", "ON_PRELOAD_END", "ON_LUA_INIT_START"}) {
      Messenger::AddListener(name, [this, name] { Record(name); });
    }
    for (const char* name : {"ON_REGISTHANDLE_START", "ON_REGISTHANDLE_END", "ON_INIT_PACKAGE_START",
                             "ON_INIT_PACKAGE_END", "ON_OVERLAY_PACKAGE_START", "ON_OVERLAY_PACKAGE_END",
                             "ON_FONT_LOAD", "ON_HOTFIX_END"}) {
      Listen<std::string>(name, [](const std::string& a) { return a; });
    }
    for (const char* name : {"ON_INIT_OFFLINEPLAYMODE", "ON_REQUEST_PACKAGEVERSION", "ON_INIT_PACKAGEVERSION",
                             "ON_UPDATE_FIRST_PKG"}) {
      Listen<std::string, std::string, std::string, std::string>(
          name, [](const std::string& a, const std::string& b, const std::string& c, const std::string& d) {
            return a + ", " + b + ", " + c + (d.empty() ? "" : ", " + d);
          });
    }
    // The hot-fix updater's form of the package steps (the patch manager's has four strings).
    Listen<std::string, std::string, std::string>(
        "ON_UPDATE_FIRST_PKG", [](const std::string& a, const std::string& b, const std::string& c) {
          return a + ", " + b + (c.empty() ? "" : ", " + c);
        });
    Listen<std::string, std::string>("ON_DOWNLOAD_ZIP", [](const std::string& a, const std::string& b) { return a + ", " + b; });
    Listen<std::string, std::string, bool>("ON_BTN_RELEASE", [](const std::string& a, const std::string& b, bool) {
      return a + ", " + b;
    });
    for (const char* name : {"ON_VERSION_REQUEST_TIME_OUT", "ON_VERSION_REQUEST_ERROR"}) {
      Messenger::AddListener<ThinkingAnalyInfo>(name, [this, name](const ThinkingAnalyInfo& record) {
        urls.push_back(record.url);
        Record(std::string(name) + "(" + record.customCode + ")");
      });
    }
    Messenger::AddListener<std::string, int, ThinkingAnalyInfo>(
        "ON_VERSION_REQUEST_END", [this](const std::string& url, int, const ThinkingAnalyInfo& record) {
          urls.push_back(url);
          requestEnd = Now();
          Record("ON_VERSION_REQUEST_END(" + record.customCode + ")");
        });
    // The hot fix's end marks the localisation table; the check's end finds it reloaded.
    Messenger::AddListener<std::string>("ON_HOTFIX_END", [](const std::string&) {
      widgets::VgLocalizeUtil::SetLocalizeTable({{kMarkerTextId, "marker"}});
    });
    Messenger::AddListener<bool, std::int32_t, VersionInfo>(
        "ON_VERSION_CHECK_END", [this](bool result, std::int32_t type, const VersionInfo& info) {
          if (widgets::VgLocalizeUtil::GetLocalizeString(kMarkerTextId) != "marker") Record("(localisation reset)");
          Record(std::string("ON_VERSION_CHECK_END(") + (result ? "true" : "false") + ", " + std::to_string(type) +
                 ", res_ver " + info.res_ver + ")");
        });
    Messenger::AddListener<std::exception_ptr>("ON_LUA_INIT_END", [this](const std::exception_ptr& failure) {
      Record(failure ? "ON_LUA_INIT_END(failed)" : "ON_LUA_INIT_END(ok)");
    });
    Messenger::AddListener("ON_VERSION_REQUEST_START", [this] { requestStart = Now(); });
  }

  // The servers outlive the runtime, whose connections they would otherwise wait for.
  services::EchoGameServer game{0};
  services::ContentRoutes routes{{fs::path(VG_TEST_CONTENT_DIR) / "services", VG_DEMO_CDN_DIR, "127.0.0.1",
                                  game.port(), false}};
  test::LoopbackHttpServer api;
  SilentHost silent;
  test::RefusingPort refusing;
  platform::FakeVantelSdk sdk;

  std::vector<std::string> bus;
  std::vector<std::string> urls;  // of the version request's attempts, in order
  double requestStart = -1.0;
  double requestEnd = -1.0;
};

TEST_F(StartupRoadTest, AFreshInstallRunsTheWholeRoadToTheScriptsOnTheGameServer) {
  Boot();
  ASSERT_TRUE(RunUntil([&] {
    return logs->Contains("[NetDemo] the game server answered") && logs->Contains("[LoginDemo] login success");
  })) << ::testing::PrintToString(bus);

  // The hosts in their order, the silent one given up after one time-out.
  ASSERT_EQ(urls.size(), 3u) << ::testing::PrintToString(urls);
  EXPECT_EQ(urls[0].rfind(silent.Host() + "/api/update_v2/index?", 0), 0u) << urls[0];
  EXPECT_EQ(urls[1].rfind(refusing.Url("") + "/api/update_v2/index?", 0), 0u) << urls[1];
  EXPECT_EQ(urls[2].rfind(api.Url("") + "/api/update_v2/index?", 0), 0u) << urls[2];
  const double took = requestEnd - requestStart;
  EXPECT_GE(took, 3.0);
  EXPECT_LE(took, 2 * 3.0) << "within about two time-outs";

  const std::vector<std::string> golden = {
      // Asset packages (overlay of the shipped versions, loaders, the default package).
      "ON_OVERLAY_PACKAGE_START(overlay_package_start)",
      "ON_OVERLAY_PACKAGE_END(overlay_package_end)",
      "ON_REGISTHANDLE_START(register_handle_start)",
      "ON_REGISTHANDLE_END(register_handle_end)",
      "ON_INIT_PACKAGE_START(init_package_start)",
      "ON_INIT_OFFLINEPLAYMODE(init_offline_playmode, DefaultPackage, success)",
      "ON_REQUEST_PACKAGEVERSION(request_packageversion, DefaultPackage, success)",
      "ON_INIT_PACKAGEVERSION(init_packageversion, DefaultPackage, success)",
      "ON_INIT_PACKAGE_END(init_package_end)",
      // First load: localisation, login music, text settings and fonts.
      "ON_FONT_LOAD(成功)",
      // The version check: the silent host times out, the refusing one fails, the third answers.
      "ON_VERSION_CHECK_START",
      "ON_VERSION_REQUEST_START",
      "ON_VERSION_REQUEST_TIME_OUT(80006)",
      "ON_VERSION_REQUEST_ERROR(80006)",
      "ON_VERSION_REQUEST_END(80004)",
      // The hot fix: download, verification and unpack of "firstpkg", then its package.
      "ON_HOTFIX_START",
      "ON_DOWNLOAD_ZIP(download_zip_start, firstpkg)",
      "ON_UPDATE_FIRST_PKG(update_mainfest_for_download, DefaultPackage, success)",
      "ON_UPDATE_FIRST_PKG(clear_unused_bundle, DefaultPackage, success)",
      "ON_DOWNLOAD_ZIP(download_zip_end, firstpkg)",
      "ON_HOTFIX_END(hotfix_end)",
      "(localisation reset)",
      "ON_VERSION_CHECK_END(true, 2, res_ver 1.0.0.1)",
      "ON_TQ_VERSION_CHECK_END",
      // Save files configured without an event; the preload; the scripts' first require "main".
      "ON_PRELOAD_START",
      "ON_PRELOAD_END",
      "ON_LUA_INIT_START",
      "ON_LUA_INIT_END(ok)",
  };
  EXPECT_EQ(bus, golden);

  // The hot fix is installed and its script runs; the version reply's game server answers.
  const std::string persistent = engine::DataFolders::PersistentDataPath();
  const auto versions = nlohmann::json::parse(ReadFile(persistent + "/res_version.txt"));
  EXPECT_EQ(versions.at("PkgVersionMap").at("firstpkg"), "1.0.0.1");
  EXPECT_TRUE(fs::exists(persistent + "/Qex/firstpkg/DefaultPackage/manifest.json"));
  EXPECT_TRUE(logs->Contains("[PatchDemo] this script came with the hot fix: resources 1.0.0.1"));
  EXPECT_EQ(VersionProcedure::Server().port, game.port());
  // The crash reporter learnt the hot-fixed resource version at the end of the check, not the
  // one stored when the run began.
  EXPECT_TRUE(logs->Contains("[Bugly] Set res_version: 1.0.0.1"));
  EXPECT_FALSE(logs->Contains("[Bugly] Set res_version: 1.0.0.0"));
}

// A run on fixed game steps (`vgclient --dt 0.0333`) does not sleep, so its game time runs far
// ahead of real time. The game API holds its version reply until four seconds of game time have
// passed, longer than the request's three-second time-out: the time-out counts real seconds, so
// the reply is taken and the hot fix installed as in a real-time run.
TEST_F(StartupRoadTest, AFixedStepRunWaitsRealSecondsForTheGameApiAndInstallsTheHotFix) {
  constexpr double kFixedStep = 0.0333;
  constexpr double kHeldGameSeconds = 4.0;
  engine::FixedStepClock steps;
  engine::ScopedClock stepped(steps);
  std::atomic<double> askedAt{-1.0};
  std::atomic<bool> released{false};
  api.server().set_pre_routing_handler([&](const httplib::Request& request, httplib::Response&) {
    if (request.path == "/api/update_v2/index" && !released.load()) {
      askedAt.store(steps.MonotonicSeconds());
      api.WaitUntilReleased();
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  core::BuiltinConfig::OverrideUpdateUrls(std::vector<std::string>{api.Url("")});

  Boot();
  // To the same end as the real-time road: the hot fix's script runs and the scripts reach the
  // game server.
  bool reached = false;
  for (int frame = 0; frame < 6000 && !reached; ++frame) {
    const double asked = askedAt.load();
    if (asked >= 0.0 && !released.load() && steps.MonotonicSeconds() >= asked + kHeldGameSeconds) {
      released.store(true);
      api.Release();
    }
    steps.Advance(kFixedStep);
    runtime().RunFrame();
    sdk.WaitIdle();
    reached = logs->Contains("[NetDemo] the game server answered") && logs->Contains("[LoginDemo] login success");
  }
  EXPECT_TRUE(reached) << ::testing::PrintToString(bus);
  EXPECT_TRUE(Seen("ON_VERSION_CHECK_END(true, 2, res_ver 1.0.0.1)")) << ::testing::PrintToString(bus);
  EXPECT_TRUE(logs->Contains("[PatchDemo] this script came with the hot fix: resources 1.0.0.1"));
  EXPECT_TRUE(released.load()) << "the version request reached the game API";
  EXPECT_FALSE(Seen("ON_VERSION_REQUEST_TIME_OUT(80006)")) << ::testing::PrintToString(bus);
  const auto versions = nlohmann::json::parse(ReadFile(engine::DataFolders::PersistentDataPath() + "/res_version.txt"));
  EXPECT_EQ(versions.at("PkgVersionMap").at("firstpkg"), "1.0.0.1");
}

// A data folder damaged by an earlier run: each starts from the shipped content, logs one Warning
// naming the file at fault, and the online start installs the hot fix again.
struct Damage {
  const char* name;
  // Applied to the data folder of an earlier run that installed "firstpkg" (or, with
  // `installed` false, was killed while unpacking it); returns the path the Warning names.
  std::string (*apply)(const fs::path& qex);
  bool installed = true;
};

void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

class DamagedDataFolderRoadTest : public StartupRoadTest, public ::testing::WithParamInterface<Damage> {
 protected:
  // The earlier run: the demo CDN's archive unpacked into Qex/firstpkg and recorded at 1.0.0.1;
  // the application version stored, so this start is no install over an older version.
  void InstallEarlierRun(bool installed) {
    const std::string persistent = engine::DataFolders::PersistentDataPath();
    fs::path archive;
    for (const auto& entry : fs::recursive_directory_iterator(VG_DEMO_CDN_DIR)) {
      if (entry.path().filename().string().rfind("firstpkg_", 0) == 0) archive = entry.path();
    }
    ASSERT_FALSE(archive.empty());
    engine::StoredSettings::SetString(QexAssetProcedure::kAppVersionKey, VersionInfoMgr::Version());
    const std::string version = installed ? "1.0.0.1" : "1.0.0.0";
    fs::create_directories(persistent);
    std::ofstream(persistent + "/res_version.txt")
        << R"({"Version":")" << version << R"(","PackageNames":["DefaultPackage","RawPackage"],)"
        << R"("PkgVersionMap":{"firstpkg":")" << version << R"("}})";
    if (installed) assets::ZipUtility::ExtractZip(archive.string(), persistent + "/Qex/firstpkg", "", true);
  }
};

TEST_P(DamagedDataFolderRoadTest, StartsLogsOneLineNamingTheFileAndRepairsOnline) {
  const Damage& damage = GetParam();
  InstallEarlierRun(damage.installed);
  const fs::path qex = fs::path(engine::DataFolders::PersistentDataPath()) / "Qex";
  const std::string named = damage.apply(qex);
  Boot();
  ASSERT_TRUE(RunUntil([&] {
    return logs->Contains("[PatchDemo] this script came with the hot fix: resources 1.0.0.1") &&
           logs->Contains("[LoginDemo] login success");
  })) << ::testing::PrintToString(bus);

  int naming = 0;
  for (const auto& line : logs->Lines()) {
    if (line.message.find(named) == std::string::npos) continue;
    ++naming;
    EXPECT_EQ(line.type, engine::LogType::Warning) << line.message;
  }
  EXPECT_EQ(naming, 1) << named;
  EXPECT_TRUE(Seen("ON_DOWNLOAD_ZIP(download_zip_end, firstpkg)")) << ::testing::PrintToString(bus);
  EXPECT_TRUE(Seen("ON_INIT_OFFLINEPLAYMODE(init_offline_playmode, DefaultPackage, success)"));
  // Installed whole again, and recorded.
  const std::string shipped = ReadFile(std::string(VG_TEST_CONTENT_DIR) + "/patches/firstpkg/DefaultPackage/hotfix.bundle");
  EXPECT_EQ(ReadFile((qex / "firstpkg/DefaultPackage/hotfix.bundle").string()), shipped);
  EXPECT_TRUE(nlohmann::json::parse(ReadFile((qex / "firstpkg/DefaultPackage/manifest.json").string())).is_object());
  const auto versions = nlohmann::json::parse(ReadFile(engine::DataFolders::PersistentDataPath() + "/res_version.txt"));
  EXPECT_EQ(versions.at("PkgVersionMap").at("firstpkg"), "1.0.0.1");
  // Of the patch, only its folder and what this run set aside are left below Qex/.
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(qex)) {
    if (entry.path().filename().string().rfind("firstpkg", 0) == 0) left.push_back(entry.path().filename().string());
  }
  std::sort(left.begin(), left.end());
  const std::vector<std::string> expected =
      damage.installed ? std::vector<std::string>{"firstpkg", "firstpkg.bad"} : std::vector<std::string>{"firstpkg"};
  EXPECT_EQ(left, expected);
}

std::string OverwriteManifest(const fs::path& qex) {
  const fs::path file = qex / "firstpkg/DefaultPackage/manifest.json";
  std::ofstream(file, std::ios::trunc) << R"({"version": "1.0.0.1", "bundles": [ {"name": )";
  return file.string();
}
std::string TruncateBundle(const fs::path& qex) {
  const fs::path file = qex / "firstpkg/DefaultPackage/hotfix.bundle";
  fs::resize_file(file, 50);
  return file.string();
}
std::string GarbageBundle(const fs::path& qex) {
  const fs::path file = qex / "firstpkg/DefaultPackage/hotfix.bundle";
  std::ofstream(file, std::ios::trunc | std::ios::binary) << std::string(37, '\xa5') << "not a bundle";
  return file.string();
}
std::string RemoveBundle(const fs::path& qex) {
  const fs::path file = qex / "firstpkg/DefaultPackage/hotfix.bundle";
  fs::remove(file);
  return file.string();
}
std::string LeaveStaging(const fs::path& qex) {
  // A killed unpack of another process: 79 MB in the field, a little here.
  const fs::path staging = qex / ("firstpkg.unzip-" + std::to_string(::getpid() + 100000) + "-0-4242");
  fs::create_directories(staging / "f/DefaultPackage");
  std::ofstream(staging / "f/DefaultPackage/hotfix.bundle") << std::string(4096, 'x');
  return staging.string();
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedDataFolderRoadTest,
                         ::testing::Values(Damage{"BrokenManifest", &OverwriteManifest},
                                           Damage{"TruncatedBundle", &TruncateBundle},
                                           Damage{"GarbageBundle", &GarbageBundle},
                                           Damage{"MissingBundle", &RemoveBundle},
                                           Damage{"StaleStaging", &LeaveStaging, false}),
                         [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vg::startup
