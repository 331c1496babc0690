/*
 * Checks how log lines and custom keys get from their callers to the crash report SDK, with a fake
 * SDK that records what reaches it. A call on the main thread goes straight through, while one
 * from another thread waits in a bounded queue until the main thread's dispatcher is drained. Keys
 * set before the SDK is available are held and handed over at the switch, whereas log lines of
 * that time are dropped. Availability, the on/off switch and the queue are shared by the whole
 * process, so the fixture resets them around each test.
 */
#include "platform/sdk/CrashlyticsHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/threading/MainThread.h"
#include "engine/threading/MainThreadDispatcher.h"
#include "platform/sdk/FakeCrashReportSdk.h"
#include "platform/sdk/SdkHelper.h"

namespace vg::platform {
namespace {

class CrashlyticsHelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::SetMainThread();
    CrashlyticsHelper::ResetForTests();
    // Draining after the reset runs off whatever an earlier test left posted, before this test
    // starts to count calls.
    engine::MainThreadDispatcher::Main().Drain();
    CrashlyticsHelper::SetEnabled(true);
  }
  void TearDown() override {
    CrashlyticsHelper::ResetForTests();
    engine::MainThreadDispatcher::Main().Drain();
  }
  // Joining at once means the work has finished when this returns, so the checks that follow see
  // everything the worker queued and need no waiting.
  static void OnWorker(const std::function<void()>& work) { std::thread(work).join(); }

  FakeCrashReportSdk sdk;
};

TEST_F(CrashlyticsHelperTest, MainThreadCallsReachTheSdkAtOnceOnlyWhileItIsAvailable) {
  CrashlyticsHelper::Log("before ready");
  SdkHelper::SetFireBaseSdkAvailable(true);
  CrashlyticsHelper::Log("after ready");
  // An empty line is still a line: it arrives as "" and is not skipped.
  CrashlyticsHelper::Log({});
  EXPECT_EQ(sdk.Logs(), (std::vector<std::string>{"after ready", ""}));
}

TEST_F(CrashlyticsHelperTest, SwitchedOffDoesNothingAndDropsWhatWaitsForTheMainThread) {
  SdkHelper::SetFireBaseSdkAvailable(true);
  OnWorker([] { CrashlyticsHelper::Log("queued"); });
  EXPECT_EQ(CrashlyticsHelper::QueuedActionCount(), 1u);
  // Switching off brings the count from 1 to 0 at once, so the drain below has nothing left to
  // deliver.
  CrashlyticsHelper::SetEnabled(false);
  EXPECT_EQ(CrashlyticsHelper::QueuedActionCount(), 0u);
  CrashlyticsHelper::Log("off");
  CrashlyticsHelper::SetCustomKey("k", "v");
  engine::MainThreadDispatcher::Main().Drain();
  EXPECT_TRUE(sdk.Calls().empty());
  EXPECT_TRUE(CrashlyticsHelper::PendingCustomKeys().empty());
}

TEST_F(CrashlyticsHelperTest, OtherThreadsQueueAtMost256ActionsForTheNextDrain) {
  SdkHelper::SetFireBaseSdkAvailable(true);
  OnWorker([] {
    // Of 300 lines the first 256, "0" to "255", are kept and the last 44 are refused; older
    // entries are not pushed out.
    for (int i = 0; i < 300; ++i) CrashlyticsHelper::Log(std::to_string(i));
  });
  EXPECT_TRUE(sdk.Logs().empty());
  EXPECT_EQ(CrashlyticsHelper::QueuedActionCount(), CrashlyticsHelper::kMaxQueuedActions);

  engine::MainThreadDispatcher::Main().Drain();
  const std::vector<std::string> logs = sdk.Logs();
  ASSERT_EQ(logs.size(), 256u);
  EXPECT_EQ(logs.front(), "0");
  EXPECT_EQ(logs.back(), "255");

  // The queue takes actions again once drained.
  OnWorker([] { CrashlyticsHelper::Log("again"); });
  engine::MainThreadDispatcher::Main().Drain();
  EXPECT_EQ(sdk.Logs().back(), "again");
}

TEST_F(CrashlyticsHelperTest, KeysWaitUntilTheSdkIsReadyAndTheLastValueWins) {
  CrashlyticsHelper::SetCustomKey("log_file_name", "a.log");
  CrashlyticsHelper::SetCustomKey("log_file_name", "b.log");
  // Before the SDK is ready a key from a worker needs no drain: it is pending as soon as the call
  // returns.
  OnWorker([] { CrashlyticsHelper::SetCustomKey("log_file_path", "/data/Log"); });
  EXPECT_TRUE(sdk.Calls().empty());
  EXPECT_EQ(CrashlyticsHelper::PendingCustomKeys().size(), 2u);

  SdkHelper::SetFireBaseSdkAvailable(true);
  // The switch itself hands the pending keys over, so no drain comes before this check.
  EXPECT_TRUE(CrashlyticsHelper::PendingCustomKeys().empty());
  const std::map<std::string, std::string> expected{{"log_file_name", "b.log"},
                                                    {"log_file_path", "/data/Log"}};
  EXPECT_EQ(sdk.CustomKeys(), expected);

  // Once ready, a key set on another thread waits for the main thread.
  OnWorker([] { CrashlyticsHelper::SetCustomKey("late", "1"); });
  EXPECT_EQ(sdk.CustomKeys().count("late"), 0u);
  engine::MainThreadDispatcher::Main().Drain();
  EXPECT_EQ(sdk.CustomKeys().at("late"), "1");
}

TEST_F(CrashlyticsHelperTest, KeysSetDuringTheSwitchToReadyAreNeverLost) {
  // The setter races with the switch, so a key may be held as pending or queued for the main
  // thread. With 200 distinct keys the queue limit of 256 cannot be reached, and the final count
  // must be exactly 200.
  std::thread setter([] {
    for (int i = 0; i < 200; ++i) CrashlyticsHelper::SetCustomKey("k" + std::to_string(i), "v");
  });
  SdkHelper::SetFireBaseSdkAvailable(true);
  setter.join();
  engine::MainThreadDispatcher::Main().Drain();
  EXPECT_EQ(sdk.CustomKeys().size(), 200u);
}

TEST_F(CrashlyticsHelperTest, SdkFailuresAreSwallowed) {
  SdkHelper::SetFireBaseSdkAvailable(true);
  sdk.SetThrowing(true);
  EXPECT_NO_THROW(CrashlyticsHelper::Log("x"));
  EXPECT_NO_THROW(CrashlyticsHelper::SetCustomKey("k", "v"));
  OnWorker([] { CrashlyticsHelper::Log("y"); });
  EXPECT_NO_THROW(engine::MainThreadDispatcher::Main().Drain());
  // The fake records a call even when it throws: "x", the key and the drained "y" make 3.
  EXPECT_EQ(sdk.Calls().size(), 3u);
}

}  // namespace
}  // namespace vg::platform
