// The application update step against a loopback package server: when it is active, the forced
// dialog that comes back after every attempt, the store page, the package checked against the
// reply's MD5 (in any letter case) before the installer intent is started, the intent's fields by
// Android level, and the configuration errors that install nothing.

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/device/NetworkReachability.h"
#include "engine/loop/Application.h"
#include "platform/android/FakeJavaBridge.h"
#include "startup/download/DownloadManager.h"
#include "startup/support/PatchStubs.h"
#include "startup/update/UpdaterFixture.h"
#include "startup/update/VersionPackageHashCalculator.h"
#include "support/LoopbackHttpServer.h"

namespace vg::startup::test {
namespace {

namespace fs = std::filesystem;
using platform::JavaIntent;

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Serves the package at "/dl/game-9.0.0.apk": the first `corrupt` answers carry one changed byte.
class PackageServer {
 public:
  PackageServer(std::string package, int corrupt) : m_Good(std::move(package)), m_Bad(m_Good), m_Corrupt(corrupt) {
    m_Bad[m_Bad.size() / 2] = static_cast<char>(m_Bad[m_Bad.size() / 2] ^ 0x5a);
    m_Http.server().Get("/dl/game-9.0.0.apk", [this](const httplib::Request& request, httplib::Response& response) {
      m_Http.Record(request);
      const int served = ++m_Served;
      response.set_content(served <= m_Corrupt ? m_Bad : m_Good, "application/vnd.android.package-archive");
    });
    m_Http.Start();
  }
  std::string Url() const { return m_Http.Url("/dl/game-9.0.0.apk"); }
  int Requests() const { return m_Served.load(); }
  const std::string& Package() const { return m_Good; }

 private:
  std::string m_Good;
  std::string m_Bad;
  int m_Corrupt;
  std::atomic<int> m_Served{0};
  vg::test::LoopbackHttpServer m_Http;
};

std::string DemoPackage() {
  std::string bytes(96 * 1024, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 131 + i / 7) & 0xff);
  return bytes;
}

VersionInfo Reply(AppUpdateType type, std::string url, std::int64_t size, std::string hash) {
  VersionInfo reply;
  reply.app_ver = "9.0.0";
  reply.res_ver = "1.0.0.0";
  reply.app_update_type = type;
  reply.app_update_url = std::move(url);
  reply.package_size = size;
  reply.package_hash = std::move(hash);
  return reply;
}

class AppUpdaterTest : public UpdaterFixture {
 protected:
  void SetUp() override {
    UpdaterFixture::SetUp();
    java.SetStaticIntField(AppUpdater::kSdkLevelClass, "SDK_INT", 30);
    java.SetActivityString("getPackageName", "com.example.game");
    java.SetFileProviderAvailable(AppUpdater::kAndroidXFileProvider, true);
  }

  std::string PackagePath() const { return data.Join("persistent/Download/game-9.0.0.apk"); }

  platform::FakeJavaBridge java;
  platform::ScopedJavaBridge installed{java};
  engine::ScopedReachability wifi{engine::NetworkReachability::ReachableViaLocalAreaNetwork};
};

TEST_F(AppUpdaterTest, OnlyANewerApplicationVersionWithAnUpdateTypeIsActive) {
  const std::string own = engine::Application::version();  // "0.1.0"
  struct Case {
    std::string remote;
    AppUpdateType type;
    bool active;
  };
  const Case cases[] = {
      {"9.0.0", AppUpdateType::Other, true},  {"0.2.0", AppUpdateType::Store, true},
      {own, AppUpdateType::Other, false},     {"0.0.9", AppUpdateType::Other, false},
      {"9.0", AppUpdateType::Other, false},   {"9.0.0", AppUpdateType::None, false},
      {"", AppUpdateType::Other, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.remote + " " + AppUpdateTypeName(c.type));
    VersionInfo reply = Reply(c.type, "https://x.example/a.apk", 1, "00");
    reply.app_ver = c.remote;
    VersionProcedure::SetLatestVersionInfo(reply);
    MakeProcedure();
    EXPECT_EQ(app->IsActive(), c.active);
    EXPECT_EQ(app->appUpdateType, c.type);
    EXPECT_EQ(procedure->UpdateType, c.active ? 1 : 0);
  }
  EXPECT_TRUE(logs->Contains("[PRODUCE][VersionProcedure][AppUpdater] Remote app version 9.0.0, local app version " +
                             own + ", needUpdate True"));
}

TEST_F(AppUpdaterTest, AWrongPackageShowsTheCheckDialogAndTheRetriedPackageIsInstalled) {
  PackageServer server(DemoPackage(), 1);
  // The server's hash in upper case is the same hash.
  VersionProcedure::SetLatestVersionInfo(Reply(AppUpdateType::Other, server.Url(),
                                               static_cast<std::int64_t>(server.Package().size()),
                                               Upper(vg::test::Md5Hex(server.Package()))));
  MakeProcedure();
  ASSERT_TRUE(app->IsActive());
  Run(app->Update());
  EXPECT_EQ(bus, std::vector<std::string>{"ON_VERSION_CHECK_END true 1"});

  LoginDialogController* view = WaitForDialog(33626);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->ContentText()->text(), Text(33606));
  EXPECT_EQ(view->ConfirmText()->text(), Text(33617));
  EXPECT_FALSE(view->CancelButton()->activeSelf());
  EXPECT_TRUE(view->CloseButton()->activeSelf());
  view->OnClickConfirm();

  view = WaitForDialog(33625);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->ContentText()->text(), Text(33608));
  EXPECT_EQ(server.Requests(), 1);
  EXPECT_TRUE(java.StartedIntents().empty()) << "a package that does not match is never installed";
  view->OnClickConfirm();

  ASSERT_TRUE(RunUntil([&] { return !java.StartedIntents().empty(); }));
  EXPECT_EQ(server.Requests(), 2);
  EXPECT_EQ(vg::test::ReadFileBytes(PackagePath()), server.Package());
  JavaIntent expected;
  expected.action = "android.intent.action.VIEW";
  expected.flags = JavaIntent::FLAG_ACTIVITY_NEW_TASK | JavaIntent::FLAG_GRANT_READ_URI_PERMISSION;
  expected.data = "content://com.example.game.fileprovider/root" + PackagePath();
  expected.type = "application/vnd.android.package-archive";
  EXPECT_EQ(java.StartedIntents(), std::vector<JavaIntent>{expected});
  EXPECT_TRUE(logs->Contains("[AppUpdater] Installing application: " + PackagePath()));
  EXPECT_TRUE(logs->Contains("Download package success"));

  // The dialog comes back; the version check ended once.
  ASSERT_NE(WaitForDialog(33626), nullptr);
  EXPECT_EQ(bus, std::vector<std::string>{"ON_VERSION_CHECK_END true 1"});
  EXPECT_TRUE(step.IsRunning());
}

TEST_F(AppUpdaterTest, APackageAlreadyOnDiskWithTheRightHashIsInstalledWithoutDownload) {
  PackageServer server(DemoPackage(), 0);
  data.Write("persistent/Download/game-9.0.0.apk", server.Package());
  const auto size = static_cast<std::int64_t>(35.2 * 1048576);
  VersionProcedure::SetLatestVersionInfo(
      Reply(AppUpdateType::Other, server.Url(), size, vg::test::Md5Hex(server.Package())));
  MakeProcedure();
  ASSERT_TRUE(app->IsActive());
  Run(app->Update());
  ASSERT_NE(WaitForDialog(33626), nullptr);
  LoginDialogController::Instance()->OnClickConfirm();
  ASSERT_TRUE(RunUntil([&] { return !java.StartedIntents().empty(); }));
  EXPECT_EQ(server.Requests(), 0);
  // The full size twice after the prefix, then the installer line.
  const auto& queue = GameLoginPanel::Current()->UpdateContext()->ProgressQueue;
  std::vector<std::string> lines{UpdateLabel()};
  for (const auto& [line, progress] : queue) lines.push_back(line);
  EXPECT_NE(std::find(lines.begin(), lines.end(), Text(33612) + "(35.20M/35.20M)"), lines.end()) << lines.front();
  EXPECT_EQ(lines.back(), Text(33609));
}

TEST_F(AppUpdaterTest, TheInstallerIntentFollowsTheAndroidLevel) {
  const std::string path = "/data/user/0/com.example.game/files/Download/game.apk";
  const std::string content = "content://com.example.game.fileprovider/root" + path;
  const std::string file = "file://" + path;
  constexpr auto kNewTask = JavaIntent::FLAG_ACTIVITY_NEW_TASK;
  constexpr auto kRead = JavaIntent::FLAG_GRANT_READ_URI_PERMISSION;
  struct Case {
    int sdk;
    bool androidx, support;
    std::string data;
    std::int32_t flags;
    std::string installer;
    std::string log;
  };
  const Case cases[] = {
      {21, true, true, file, kNewTask, "com.android.packageinstaller", "[AppUpdater] installer: com.android.packageinstaller"},
      {23, true, true, file, kNewTask, "com.android.packageinstaller", "[AppUpdater] sdkLevel: 23"},
      {24, true, true, content, kNewTask | kRead, "", "[AppUpdater] sdkLevel: 24"},
      {30, false, true, content, kNewTask | kRead, "",
       "[AppUpdater] AndroidX FileProvider failed, try support-v4: java.lang.ClassNotFoundException: "
       "androidx.core.content.FileProvider"},
      {33, false, false, file, kNewTask | kRead, "",
       "[AppUpdater] Create content Uri via FileProvider failed: java.lang.ClassNotFoundException: "
       "android.support.v4.content.FileProvider"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sdk);
    platform::FakeJavaBridge bridge;
    platform::ScopedJavaBridge scoped(bridge);
    bridge.SetStaticIntField(AppUpdater::kSdkLevelClass, "SDK_INT", c.sdk);
    bridge.SetActivityString("getPackageName", "com.example.game");
    bridge.SetFileProviderAvailable(AppUpdater::kAndroidXFileProvider, c.androidx);
    bridge.SetFileProviderAvailable(AppUpdater::kSupportFileProvider, c.support);
    AppUpdater::InstallApplication(path);
    JavaIntent expected;
    expected.action = JavaIntent::ACTION_VIEW;
    expected.flags = c.flags;
    expected.data = c.data;
    expected.type = AppUpdater::kPackageMimeType;
    if (!c.installer.empty()) {
      expected.componentPackage = c.installer;
      expected.componentClass = "com.android.packageinstaller.PackageInstallerActivity";
    }
    EXPECT_EQ(bridge.StartedIntents(), std::vector<JavaIntent>{expected});
    EXPECT_TRUE(logs->Contains(c.log));
  }
  EXPECT_EQ(AppUpdater::GetAndroidPackageInstaller(23), "com.android.packageinstaller");
  EXPECT_EQ(AppUpdater::GetAndroidPackageInstaller(24), "com.google.android.packageinstaller");

  // What cannot be reached fails out of the step, for the procedure's error dialog.
  platform::FakeJavaBridge broken;
  platform::ScopedJavaBridge scoped(broken);
  EXPECT_THROW(AppUpdater::InstallApplication(path), std::runtime_error) << "no SDK level";
  broken.SetStaticIntField(AppUpdater::kSdkLevelClass, "SDK_INT", 23);
  broken.SetStartActivityFailure("android.content.ActivityNotFoundException");
  EXPECT_THROW(AppUpdater::InstallApplication(path), std::runtime_error);
}

TEST_F(AppUpdaterTest, TheStorePageOpensAndTheDialogComesBackAfterEveryChoice) {
  VersionProcedure::SetLatestVersionInfo(Reply(AppUpdateType::Store, "https://store.example.com/game", 0, ""));
  MakeProcedure();
  ASSERT_TRUE(app->IsActive());
  Run(app->Update());
  LoginDialogController* view = WaitForDialog(33626);
  ASSERT_NE(view, nullptr);
  view->OnClickConfirm();
  ASSERT_NE(WaitForDialog(33626), nullptr);
  EXPECT_EQ(engine::Application::openedURLs(), std::vector<std::string>{"https://store.example.com/game"});

  // Closing asks whether to quit; going back there brings the update dialog again.
  LoginDialogController::Instance()->OnClickClose();
  view = WaitForDialog(33602);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->ContentText()->text(), Text(33650));
  EXPECT_EQ(view->ConfirmText()->text(), Text(155));
  EXPECT_EQ(engine::Application::openedURLs().size(), 1u);
  view->OnClickConfirm();
  view = WaitForDialog(33626);
  ASSERT_NE(view, nullptr);
  view->OnClickConfirm();
  ASSERT_TRUE(RunUntil([] { return engine::Application::openedURLs().size() == 2; }));
  EXPECT_EQ(engine::Application::quitRequestCount(), 0);
  EXPECT_TRUE(java.StartedIntents().empty());
}

TEST_F(AppUpdaterTest, WithoutAnAddressTheBuildConfigurationsIsUsedAndWithoutAnyTheCheckEndsFalse) {
  PackageServer server(DemoPackage(), 0);
  struct Case {
    AppUpdateType type;
    std::string storeUrl, packageUrl;
    std::string opened;  // the store page opened, if any
    int downloads;
    bool urlError;
  };
  const Case cases[] = {
      {AppUpdateType::Store, "https://store.example.com/cfg", server.Url(), "https://store.example.com/cfg", 0, false},
      {AppUpdateType::Other, "https://store.example.com/cfg", server.Url(), "", 1, false},
      {AppUpdateType::Other, "https://store.example.com/cfg", "", "", 0, true},
      {AppUpdateType::Store, "", server.Url(), "", 0, true},
  };
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(row++);
    bus.clear();
    const int requests = server.Requests();
    const auto opened = engine::Application::openedURLs().size();
    const int quits = engine::Application::quitRequestCount();
    core::BuiltinConfig::Instance().m_StoreUrl = c.storeUrl;
    core::BuiltinConfig::Instance().m_PackageDownloadUrl = c.packageUrl;
    VersionProcedure::SetLatestVersionInfo(Reply(c.type, "", static_cast<std::int64_t>(server.Package().size()),
                                                 vg::test::Md5Hex(server.Package())));
    MakeProcedure();
    ASSERT_TRUE(app->IsActive());
    Run(app->Update());
    if (c.urlError) {
      LoginDialogController* view = WaitForDialog(33625);
      ASSERT_NE(view, nullptr);
      EXPECT_EQ(view->ContentText()->text(), Text(33607));
      EXPECT_EQ(bus, std::vector<std::string>{"ON_VERSION_CHECK_END false 1"});
      view->OnClickCancelBtn();  // help keeps it open
      Frames60(3);
      EXPECT_TRUE(step.IsRunning());
      view->OnClickConfirm();  // quit
      ASSERT_TRUE(RunUntil([&] { return !step.IsRunning(); }));
      EXPECT_EQ(engine::Application::quitRequestCount(), quits + 1);
      continue;
    }
    ASSERT_NE(WaitForDialog(33626), nullptr);
    LoginDialogController::Instance()->OnClickConfirm();
    if (!c.opened.empty()) {
      ASSERT_TRUE(RunUntil([&] { return engine::Application::openedURLs().size() == opened + 1; }));
      EXPECT_EQ(engine::Application::openedURLs().back(), c.opened);
      EXPECT_EQ(app->appUpdateType, AppUpdateType::Store);
    } else {
      const auto intents = java.StartedIntents().size();
      ASSERT_TRUE(RunUntil([&] { return java.StartedIntents().size() == intents + 1; }));
    }
    EXPECT_EQ(server.Requests() - requests, c.downloads);
    EXPECT_EQ(bus, std::vector<std::string>{"ON_VERSION_CHECK_END true 1"});
    root->StopRoutine(step);
    GameLoginPanel::Instance()->PausedLoadingProgress(false);
  }
}

TEST_F(AppUpdaterTest, WithoutAPackageHashNothingIsDownloadedOrInstalledAndTheRetryDialogSaysSo) {
  PackageServer server(DemoPackage(), 0);
  // Even a package on disk is not taken unchecked.
  data.Write("persistent/Download/game-9.0.0.apk", server.Package());
  VersionProcedure::SetLatestVersionInfo(
      Reply(AppUpdateType::Other, server.Url(), static_cast<std::int64_t>(server.Package().size()), ""));
  MakeProcedure();
  ASSERT_TRUE(app->IsActive());
  Run(app->Update());
  ASSERT_NE(WaitForDialog(33626), nullptr);
  LoginDialogController::Instance()->OnClickConfirm();
  for (int retry = 0; retry < 3; ++retry) {
    LoginDialogController* view = WaitForDialog(33625);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->ContentText()->text(), Text(33608));
    view->OnClickConfirm();
    Frames60(30);
  }
  EXPECT_NE(Showing(33625), nullptr) << "each retry waits for the next click";
  EXPECT_EQ(server.Requests(), 0);
  EXPECT_TRUE(java.StartedIntents().empty());
  EXPECT_TRUE(logs->Contains("[AppUpdater] The version reply names no package_hash"));
}

TEST_F(AppUpdaterTest, AFailedDownloadShowsTheHttpErrorDialogWithItsCodeAndRetriesAfterTheClick) {
  vg::test::RefusingPort refusing;
  VersionProcedure::SetLatestVersionInfo(
      Reply(AppUpdateType::Other, refusing.Url("/dl/game.apk"), 50 * 1048576, "0123456789abcdef0123456789abcdef"));
  MakeProcedure();
  procedure->_RetryTimes = 2;
  ASSERT_TRUE(app->IsActive());
  Run(app->Update());
  ASSERT_NE(WaitForDialog(33626), nullptr);
  LoginDialogController::Instance()->OnClickConfirm();
  LoginDialogController* view = WaitForDialog(33625);
  ASSERT_NE(view, nullptr);
  EXPECT_NE(view->ContentText()->text().find("[90008]"), std::string::npos) << view->ContentText()->text();
  EXPECT_TRUE(logs->Contains("Download package failure, errorCode: "));
  events.clear();
  view->OnClickConfirm();
  EXPECT_EQ(events, (std::vector<BtnEvent>{{"update_http_error_retry", "90008", true}}));
  ASSERT_NE(WaitForDialog(33625), nullptr) << "the same download again, and the dialog after it";
  EXPECT_EQ(DownloadManager::Instance()->RetryCount(), 2);
}

TEST_F(AppUpdaterTest, TheHashIsComputedOnAWorkerAndAnUnreadableFileFailsOnRead) {
  data.Write("persistent/pkg.bin", "abc");
  VersionPackageHashCalculator calculator(data.Join("persistent/pkg.bin"));
  ASSERT_TRUE(RunUntil([&] { return calculator.IsDone(); }));
  EXPECT_EQ(calculator.Result(), "900150983cd24fb0d6963f7d28e17f72");
  VersionPackageHashCalculator missing(data.Join("persistent/none.bin"));
  ASSERT_TRUE(RunUntil([&] { return missing.IsDone(); }));
  EXPECT_ANY_THROW(missing.Result());
}

TEST_F(AppUpdaterTest, ProgressLinesShowBothSizesInMegabytesWithTwoDecimals) {
  EXPECT_EQ(AppUpdater::ProgressLine("Downloading", 0.0f, 50.0f), "Downloading(0.00M/50.00M)");
  EXPECT_EQ(AppUpdater::ProgressLine("x", 35.2f, 35.2f), "x(35.20M/35.20M)");
  EXPECT_EQ(AppUpdater::ProgressLine("", 0.5f, 1.0f), "(0.50M/1.00M)");
}

TEST_F(AppUpdaterTest, ThePackageFileNameIsTheLastSegmentOfTheAddressPath) {
  EXPECT_EQ(AppUpdater::PackageFileName("https://d.example/a/b/game-9.apk"), "game-9.apk");
  EXPECT_EQ(AppUpdater::PackageFileName("https://d.example/a/game.apk?sig=1/2#x"), "game.apk");
  EXPECT_EQ(AppUpdater::PackageFileName("https://d.example/a/.."), AppUpdater::kDefaultPackageFileName);
  EXPECT_EQ(AppUpdater::PackageFileName("https://d.example/"), AppUpdater::kDefaultPackageFileName);
  EXPECT_EQ(AppUpdater::PackageFileName("https://d.example"), AppUpdater::kDefaultPackageFileName);
  EXPECT_EQ(AppUpdater::PackageFileName("https://d.example/a\\..\\x"), AppUpdater::kDefaultPackageFileName);
}

}  // namespace
}  // namespace vg::startup::test
