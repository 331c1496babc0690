/*
 * Checks that a listener wrapped by MainThreadLogListener runs on the main thread whichever thread
 * logs. A line from the main thread reaches it at once, while one from a worker is posted and runs
 * at the next Step. The recorder notes each text together with the thread it arrived on.
 */
#include "core/log/MainThreadLogListener.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/text/CompositeFormat.h"
#include "engine/threading/MainThread.h"
#include "support/EngineTest.h"

namespace vg::test {
namespace {

using core::GLog;
using core::LogLevel;
using core::MainThreadLogListener;

class MainThreadLogListenerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Makes the test's own thread the main one, which the recorder's IsMainThread answers depend
    // on.
    engine::SetMainThread();
    GLog::SetFileLogLevel(LogLevel::Debug);
  }
  GLog::LogEmittedEvent::Handler Recorder() {
    return [this](LogLevel, std::string_view text) {
      calls.push_back({std::string(text), engine::IsMainThread()});
    };
  }
  // Joins before it returns, so the worker's line has been logged and its call is waiting when the
  // test goes on.
  static void OnWorker(const std::function<void()>& work) { std::thread(work).join(); }

  struct Call {
    std::string text;
    bool onMainThread;
    friend bool operator==(const Call&, const Call&) = default;
  };
  std::vector<Call> calls;
};

TEST_F(MainThreadLogListenerTest, MainThreadLinesAreDeliveredAtOnceOthersInTheNextFrame) {
  GLog::OnLogEmitted().Add(MainThreadLogListener::ForLogEmitted(Recorder()));
  GLog::Info("main");
  EXPECT_EQ(calls, (std::vector<Call>{{"main", true}}));

  OnWorker([] { GLog::InfoFormat("worker {0}", 1); });
  EXPECT_EQ(calls.size(), 1u);
  Step();
  EXPECT_EQ(calls, (std::vector<Call>{{"main", true}, {"worker 1", true}}));
}

TEST_F(MainThreadLogListenerTest, RemovingTheOriginalListenerRemovesTheWrapper) {
  GLog::LogEmittedEvent::Handler listener = Recorder();
  GLog::OnLogEmitted().Add(MainThreadLogListener::ForLogEmitted(listener));
  // Removal is asked for with the unwrapped handler, so the wrapper has to compare equal to it; a
  // caller need not keep the wrapper.
  GLog::OnLogEmitted().Remove(listener);
  EXPECT_TRUE(GLog::OnLogEmitted().Empty());
}

TEST_F(MainThreadLogListenerTest, PostedCallsOfADeadOwnerAreDropped) {
  auto owner = std::make_shared<int>(0);
  GLog::OnLogEmitted().Add(MainThreadLogListener::ForLogEmitted(Recorder(), owner));
  OnWorker([] { GLog::Info("late"); });
  // Reset after the post and before the Step, so the owner has to be checked at delivery, and the
  // wrapper must not keep it alive.
  owner.reset();
  Step();
  EXPECT_TRUE(calls.empty());
}

TEST_F(MainThreadLogListenerTest, AFileWriterGetsTheFormattedLineFromOtherThreads) {
  std::vector<std::pair<std::string, bool>> written;
  GLog::writeFileAction().Add(MainThreadLogListener::ForWriteFile(
      [&](LogLevel, std::string_view format, std::span<const core::FormatArg> args) {
        // The arguments arrive as a span that does not own them, so they are formatted inside the
        // call.
        std::string text;
        core::Format(text, format, args);
        written.emplace_back(text, engine::IsMainThread());
      }));
  OnWorker([] {
    const std::string name = "temporary";  // gone before the main thread runs the call
    GLog::WarningFormat("[Ui] missing {0}", name);
  });
  EXPECT_TRUE(written.empty());
  Step();
  EXPECT_EQ(written, (std::vector<std::pair<std::string, bool>>{{"[Ui] missing temporary", true}}));
}

}  // namespace
}  // namespace vg::test
