// Awaitable background results: the one wait per object, the end of the wait, the precedence of
// cancelled over disposed over stored results, the result kinds' arguments, and a worker thread
// setting results while the main thread cancels or disposes.

#include "startup/patch/WaitableObject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "engine/scene/Scenode.h"
#include "support/EngineTest.h"
#include "support/TraceBehaviour.h"

namespace vg::startup {
namespace {

// A worker whose job the test finishes by hand.
template <class T>
class ManualWorker : public WaitableObject<T> {
 public:
  using WaitableObject<T>::SetResult;
  using WaitableObject<T>::SetDone;
  using WaitableObject<T>::SetFailed;
  // Counts calls of the hook, so a test can tell whether a refused Wait() got as far as starting
  // the job.
  int started = 0;

 protected:
  // Starts no job, so after Wait() the object keeps waiting until the test calls a setter,
  // Cancel() or Dispose().
  void WaitInternal() override { ++started; }
};

using Worker = ManualWorker<DownloadResult2>;

std::shared_ptr<DownloadResult2> Download(bool success, const std::string& message, std::int32_t code) {
  auto result = std::make_shared<DownloadResult2>();
  // The arguments are read by position as URL, file path and error code, and all three must be
  // present: a download result leaves its fields at their defaults when given one or two. So
  // Download(true, "", 7) yields ErrorCode 7.
  const std::vector<WaitArg> args{std::string("https://cdn/p.zip"), std::string("/data/p.zip"), code};
  result->SetCompleted(success, message, args);
  return result;
}

TEST(WaitableObjectTest, ASecondWaitIsRefusedAndTheFirstGoesOn) {
  Worker worker;
  // Wait() hands back the object itself, which is what lets a routine write co_await w->Wait().
  EXPECT_EQ(&worker.Wait(), &worker);
  EXPECT_TRUE(worker.IsStarted());
  EXPECT_TRUE(worker.KeepWaiting());
  try {
    worker.Wait();
    ADD_FAILURE() << "waited twice";
  } catch (const InvalidOperationError& error) {
    EXPECT_STREQ(error.what(), "Can't wait twice! Please release current object first, then create a new one.");
  }
  // Still 1: the second call threw before it reached WaitInternal(), and the wait already running
  // was left untouched.
  EXPECT_EQ(worker.started, 1);
  EXPECT_TRUE(worker.KeepWaiting());
  worker.SetDone();
  EXPECT_FALSE(worker.KeepWaiting());
  // SetDone() alone counts as success, although no result was ever passed in.
  EXPECT_TRUE(worker.IsTaskSuccess());
}

TEST(WaitableObjectTest, ResultPrecedenceIsCancelledThenDisposedThenStored) {
  struct Case {
    const char* name;
    bool store;
    bool cancel;
    bool dispose;
    // Calls the three setters once the wait has already been ended by a cancel or dispose, to show
    // that a late result changes nothing.
    bool storeAfter;
    EWaitState state;
    bool success;
    std::string message;
    std::string url;
  };
  const Case cases[] = {
      {"stored", true, false, false, false, EWaitState::Completed, true, "", "https://cdn/p.zip"},
      {"cancel after a success", true, true, false, false, EWaitState::Canceled, false, "", ""},
      {"dispose after a success", true, false, true, false, EWaitState::Completed, false, "Operation disposed", ""},
      {"cancelled and disposed", true, true, true, false, EWaitState::Canceled, false, "", ""},
      {"dispose before any result", false, false, true, true, EWaitState::Completed, false, "Operation disposed", ""},
      {"cancel before any result", false, true, false, true, EWaitState::Canceled, false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Worker worker;
    worker.Wait();
    // The steps run in a fixed order: store, cancel, dispose, store again. In the "cancelled and
    // disposed" row a success is stored first and Dispose() comes last, yet Canceled is expected,
    // so precedence does not follow the order of the calls.
    if (c.store) worker.SetResult(Download(true, "", 0));
    if (c.cancel) worker.Cancel();
    if (c.dispose) worker.Dispose();
    if (c.storeAfter) {
      worker.SetResult(Download(true, "late", 7));  // dropped
      worker.SetDone();
      worker.SetFailed("late");
    }
    EXPECT_FALSE(worker.KeepWaiting());
    const std::shared_ptr<DownloadResult2> result = worker.Result();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->State(), c.state);
    EXPECT_EQ(result->Success(), c.success);
    EXPECT_EQ(result->ErrorMsg(), c.message);
    EXPECT_EQ(result->URL, c.url);
    EXPECT_EQ(worker.IsTaskSuccess(), c.state == EWaitState::Completed && c.success);
    if (c.cancel || c.dispose) {
      // The first pointer is still held here, so the second object can't reuse its address and the
      // inequality proves that a new object was made.
      EXPECT_NE(worker.Result(), result) << "made anew at every read";
    }
  }
}

TEST(WaitableObjectTest, FailureAndNoResult) {
  Worker worker;
  EXPECT_FALSE(worker.Result());
  EXPECT_FALSE(worker.IsTaskSuccess());
  worker.Wait();
  worker.SetFailed("checksum mismatch");
  EXPECT_FALSE(worker.KeepWaiting());
  EXPECT_EQ(worker.Result()->ErrorMsg(), "checksum mismatch");
  EXPECT_FALSE(worker.IsTaskSuccess());
}

TEST(WaitResultTest, MessagesAreReplacedOnlyByNonEmptyOnes) {
  WaitResult fresh;
  fresh.SetCompleted(true, "");
  EXPECT_EQ(fresh.ErrorMsg(), "");
  WaitResult kept;
  kept.SetErrorMsg("first");
  kept.SetCompleted(false, "");
  EXPECT_EQ(kept.ErrorMsg(), "first");
  kept.SetCanceled("second");
  EXPECT_EQ(kept.State(), EWaitState::Canceled);
  EXPECT_FALSE(kept.Success());
  EXPECT_EQ(kept.ErrorMsg(), "second");
}

TEST(WaitResultTest, EachKindReadsItsOwnArgumentCount) {
  // The kind that fills its fields is chosen by the argument count: one for verify, two for
  // extract, three for download. The other kinds keep their defaults, but still take the state and
  // message.
  const std::vector<WaitArg> none;
  const std::vector<WaitArg> one{std::string("a.zip")};
  const std::vector<WaitArg> two{std::string("a.zip"), std::string("out/")};
  const std::vector<WaitArg> three{std::string("u"), std::string("a.zip"), std::int32_t{404}};
  // Has the right count for a download, but each slot is empty, so the fields must stay at "" and
  // 0 instead of failing on the missing types.
  const std::vector<WaitArg> nulls{std::monostate{}, std::monostate{}, std::monostate{}};

  struct Case {
    const std::vector<WaitArg>* args;
    std::string url, downloadPath;
    std::int32_t code;
    std::string verifyPath;
    std::string extractPath, unpackDir;
  };
  const Case cases[] = {
      {&none, "", "", 0, "", "", ""},
      {&one, "", "", 0, "a.zip", "", ""},
      {&two, "", "", 0, "", "a.zip", "out/"},
      {&three, "u", "a.zip", 404, "", "", ""},
      {&nulls, "", "", 0, "", "", ""},
  };
  for (const Case& c : cases) {
    DownloadResult2 download;
    VerifyResult verify;
    ExtractResult extract;
    download.SetCompleted(false, "e", *c.args);
    verify.SetCompleted(false, "e", *c.args);
    extract.SetCompleted(false, "e", *c.args);
    EXPECT_EQ(download.URL, c.url);
    EXPECT_EQ(download.FilePath, c.downloadPath);
    EXPECT_EQ(download.ErrorCode, c.code);
    EXPECT_EQ(verify.FilePath, c.verifyPath);
    EXPECT_EQ(extract.FilePath, c.extractPath);
    EXPECT_EQ(extract.UnpackDir, c.unpackDir);
    EXPECT_EQ(download.ErrorMsg(), "e");
  }
  DownloadResult2 canceled;
  // The same three arguments that give "u" and 404 on completion are ignored on cancel.
  canceled.SetCanceled("", three);
  EXPECT_EQ(canceled.URL, "");
  EXPECT_EQ(canceled.ErrorCode, 0);
}

// A routine waiting on a worker resumes in the first frame after the wait has ended.
class WaitableObjectRoutineTest : public test::EngineTest {
 protected:
  test::Trace trace;  // outlives the runtime, which calls the host's hooks until it ends
};

TEST_F(WaitableObjectRoutineTest, TheRoutineResumesInTheFrameAfterTheEnd) {
  engine::Ref<test::TraceBehaviour> host =
      engine::Scenode::Create("host")->AddComponent<test::TraceBehaviour>(&trace);
  auto worker = std::make_shared<Worker>();
  std::optional<std::int64_t> resumedFrame;
  // The lambda captures nothing and takes its inputs as parameters, because a coroutine keeps its
  // parameters in its own frame while captures would die with the temporary lambda. The worker is
  // shared by value and so stays alive during the wait; the frame number is a reference, so the
  // test's local must outlive the routine's write.
  host->StartRoutine([](std::shared_ptr<Worker> w, std::optional<std::int64_t>& frame, engine::Runtime& rt)
                         -> engine::Routine {
    co_await w->Wait();
    frame = rt.TimeData().frameCount;
  }(worker, resumedFrame, runtime()));
  // Already 1 before any frame has run: StartRoutine() executes the body at once, up to its first
  // co_await.
  EXPECT_EQ(worker->started, 1);
  Frames(3);
  EXPECT_FALSE(resumedFrame);
  worker->Dispose();
  // Read before Step(), so it names the frame in which the wait ended; the routine must resume
  // exactly one later.
  const std::int64_t endedIn = runtime().TimeData().frameCount;
  Step();
  ASSERT_TRUE(resumedFrame);
  EXPECT_EQ(*resumedFrame, endedIn + 1);
  EXPECT_EQ(worker->Result()->ErrorMsg(), "Operation disposed");
}

// A worker thread sets results while the main thread cancels, disposes or reads them.
TEST(WaitableObjectThreadTest, ResultsSetOnAWorkerWhileTheMainThreadCancelsOrDisposes) {
  constexpr int kRounds = 100000;
  std::vector<std::unique_ptr<Worker>> workers;
  workers.reserve(kRounds);
  for (int i = 0; i < kRounds; ++i) {
    workers.push_back(std::make_unique<Worker>());
    // Waits are started and the vector is filled before the thread exists. Afterwards neither
    // thread changes the vector, so both can index it without a lock and contend only inside the
    // workers.
    workers.back()->Wait();
  }
  // Holds the setter back until the main thread is about to enter its own loop, so that the two
  // loops overlap.
  std::atomic<bool> go{false};
  std::thread setter([&] {
    while (!go.load()) std::this_thread::yield();
    for (int i = 0; i < kRounds; ++i) {
      // The setter cycles by 3 and the main thread by 4, so twelve consecutive rounds cover every
      // pairing. Round 3 stores a result that is only read, round 4 pairs SetDone() with Cancel(),
      // and round 11 pairs SetFailed() with a read.
      switch (i % 3) {
        case 0: workers[i]->SetResult(Download(true, "", i)); break;
        case 1: workers[i]->SetDone(); break;
        default: workers[i]->SetFailed("failed " + std::to_string(i)); break;
      }
    }
  });
  go.store(true);
  int readsWhileRunning = 0;
  for (int i = 0; i < kRounds; ++i) {
    switch (i % 4) {
      case 0: workers[i]->Cancel(); break;
      case 1: workers[i]->Dispose(); break;
      case 2: workers[i]->Cancel(); workers[i]->Dispose(); break;
      default:
        // The result may still be null here if the setter hasn't reached this round.
        if (const auto result = workers[i]->Result(); result && !workers[i]->KeepWaiting()) ++readsWhileRunning;
        (void)workers[i]->IsTaskSuccess();
        break;
    }
  }
  // After the join only this thread touches the workers, so the checks below see final states.
  setter.join();
  for (int i = 0; i < kRounds; ++i) {
    const Worker& w = *workers[i];
    ASSERT_FALSE(w.KeepWaiting()) << i;
    const std::shared_ptr<DownloadResult2> result = w.Result();
    ASSERT_TRUE(result) << i;
    // Expectations depend on the main thread's action alone: a cancel or dispose wins whether it
    // came before or after the setter.
    switch (i % 4) {
      case 0:
      case 2:
        ASSERT_EQ(result->State(), EWaitState::Canceled) << i;
        break;
      case 1:
        ASSERT_EQ(result->ErrorMsg(), "Operation disposed") << i;
        break;
      default:
        ASSERT_EQ(result->State(), EWaitState::Completed) << i;
        // Only the SetFailed() rounds are unsuccessful, such as 11, where 11 % 3 is 2.
        ASSERT_EQ(result->Success(), i % 3 != 2) << i;
        if (i % 3 == 0) {
          // The round number was stored as the code, so a match shows that the worker holds its
          // own result: round 15 must read 15.
          ASSERT_EQ(result->ErrorCode, i) << i;
        }
        break;
    }
  }
  // Recorded and not asserted, since the count depends on how the threads were scheduled.
  RecordProperty("reads_after_done_while_running", readsWhileRunning);
}

}  // namespace
}  // namespace vg::startup
