// The demo content boots as the client program boots it, on the publisher channel with the SDK's
// stand-in, and its scripts sign in once the start-up has finished.
#include <gtest/gtest.h>

#include <filesystem>

#include "ClientAreas.h"
#include "core/log/GLog.h"
#include "engine/scene/SceneFile.h"
#include "engine/storage/DataFolders.h"
#include "platform/sdk/FakeVantelSdk.h"
#include "sdk/SdkServices.h"
#include "startup/ClientServices.h"
#include "support/EngineTest.h"

namespace vg::startup {
namespace {

class DemoLoginTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    test::RegisterClientAreas();
    engine::DataFolders::SetContentPath(VG_TEST_CONTENT_DIR);
    ResetSdk();
    // As the client program scripts the SDK's stand-in.
    const std::string login = R"({"openuserid":"demo-player-1","accessToken":"demo-access-token","type":0})";
    sdk.AnswerAlways("LoginSilent", 1051, login);
    sdk.AnswerAlways("Login", 1051, login);
    sdk.AnswerAlways("GetGameDomains", 1306, std::string(R"(["demo.example"])"));
  }
  void TearDown() override {
    ShutDownRuntime();
    sdk.WaitIdle();
    ResetSdk();
    EngineTest::TearDown();
  }
  static void ResetSdk() { sdk::ResetSdkProcessState(); }

  platform::FakeVantelSdk sdk;
};

TEST_F(DemoLoginTest, TheDemoScriptsSignInThroughTheSdkAfterStartUp) {
  engine::SceneFile::Register(runtime().Scenes(), "Boot",
                              (std::filesystem::path(VG_TEST_CONTENT_DIR) / "scenes" / "Boot.json").string());
  runtime().Scenes().LoadScene("Boot");
  core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);
  for (int frame = 0; frame < 120 && !logs->Contains("[LoginDemo] login success"); ++frame) {
    sdk.WaitIdle();
    Step();
  }
  EXPECT_TRUE(logs->Contains("[LoginDemo] login success: provider=tq userId=demo-player-1"));
  EXPECT_EQ(sdk.CallCount("LoginSilent"), 1);
  EXPECT_EQ(sdk.CallCount("GetGameDomains"), 1);
  EXPECT_FALSE(logs->Contains("demo-access-token"));
}

}  // namespace
}  // namespace vg::startup
