/*
 * Checks a worker pool from the outside, through the handles that Run returns and the tokens it
 * passes to the work. Latches and Wait give the order, not sleeps: a latch proves that work has
 * started before a test cancels it or destroys the pool, and Wait comes before results are read.
 * Pools of one worker keep later work queued while that worker is busy. The last tests cover empty
 * work, the shared pool and tokens used without a pool.
 */
#include "engine/threading/TaskPool.h"

#include <gtest/gtest.h>

#include <latch>
#include <memory>
#include <stdexcept>
#include <vector>

#include "support/LogCapture.h"
#include "support/LogLines.h"

namespace vg::engine {
namespace {

TEST(TaskPoolTest, RunsWorkOnAWorkerAndReportsDone) {
  TaskPool pool(2);
  std::atomic<bool> ran{false};
  // Not atomic: reading it after Wait relies on Wait ordering the worker's write before the read.
  std::thread::id worker;
  TaskHandle handle = pool.Run([&](const CancellationToken&) {
    worker = std::this_thread::get_id();
    ran = true;
  });
  handle.Wait();
  EXPECT_TRUE(handle.IsDone());
  EXPECT_FALSE(handle.IsCancelled());
  EXPECT_TRUE(ran);
  EXPECT_NE(worker, std::this_thread::get_id());
}

TEST(TaskPoolTest, ThrowingWorkIsLoggedAndStillDone) {
  test::LogCapture log;
  TaskPool pool(1);
  TaskHandle failing = pool.Run([](const CancellationToken&) { throw std::runtime_error("task failed"); });
  // Shares the only worker with the throwing task, so it completes only if that worker survives
  // the exception.
  TaskHandle next = pool.Run([](const CancellationToken&) {});
  failing.Wait();
  next.Wait();
  EXPECT_TRUE(failing.IsDone());
  EXPECT_TRUE(next.IsDone());
  EXPECT_EQ(test::CountOf(log, engine::LogType::Exception, "task failed"), 1);
}

// One worker held busy by a gate, so later work stays queued until the test says so.
struct BlockedPool : ::testing::Test {
  TaskPool pool{1};
  std::latch started{1};
  std::latch release{1};
  // Declared last because its work uses both latches, which must exist before the worker can touch
  // them.
  TaskHandle blocker = pool.Run([this](const CancellationToken&) {
    started.count_down();
    release.wait();
  });
  BlockedPool() { started.wait(); }
};

TEST_F(BlockedPool, CancelledQueuedWorkIsSkippedButReportsDone) {
  bool ran = false;
  TaskHandle queued = pool.Run([&](const CancellationToken&) { ran = true; });
  // Cancelled while the gate is still shut; after the release the worker could start it first.
  queued.Cancel();
  release.count_down();
  queued.Wait();
  EXPECT_TRUE(queued.IsDone());
  EXPECT_TRUE(queued.IsCancelled());
  EXPECT_FALSE(ran);
}

TEST_F(BlockedPool, RunningWorkSeesItsTokenCancelled) {
  std::latch running(1);
  std::atomic<bool> sawCancel{false};
  // The gate opens first here: the only worker must leave the blocker, or running.wait() would
  // hang.
  release.count_down();
  TaskHandle loop = pool.Run([&](const CancellationToken& token) {
    running.count_down();
    while (!token.IsCancellationRequested()) std::this_thread::yield();
    sawCancel = true;
  });
  // Without this wait the cancel could hit work still in the queue, which is skipped and would
  // never set sawCancel.
  running.wait();
  loop.Cancel();
  loop.Wait();
  EXPECT_TRUE(sawCancel);
}

TEST(TaskPoolTest, DestroyingThePoolCancelsRunningWorkWaitsForItAndSkipsQueuedWork) {
  auto pool = std::make_unique<TaskPool>(1);
  std::latch inside(1);
  std::atomic<bool> runningFinished{false};
  std::atomic<bool> queuedRan{false};
  TaskHandle running = pool->Run([&](const CancellationToken& token) {
    inside.count_down();
    while (!token.IsCancellationRequested()) std::this_thread::yield();
    runningFinished = true;
  });
  TaskHandle queued = pool->Run([&](const CancellationToken&) { queuedRan = true; });
  inside.wait();
  // The handles outlive the pool and are still queried below.
  pool.reset();
  EXPECT_TRUE(runningFinished);
  EXPECT_TRUE(running.IsDone());
  EXPECT_TRUE(queued.IsDone());
  EXPECT_TRUE(queued.IsCancelled());
  EXPECT_FALSE(queuedRan);
}

TEST(TaskPoolTest, ReleasesWhatTheWorkCapturedBeforeReportingDone) {
  TaskPool pool(1);
  auto resource = std::make_shared<int>(1);
  std::weak_ptr<int> watch = resource;
  // The closure takes over the only strong reference, so the weak pointer expires exactly when the
  // work itself is destroyed.
  TaskHandle handle = pool.Run([held = std::move(resource)](const CancellationToken&) {});
  handle.Wait();
  EXPECT_TRUE(watch.expired());
}

TEST(TaskPoolTest, EmptyWorkAndDefaultHandlesAreDoneAtOnce) {
  TaskPool pool(1);
  TaskHandle empty = pool.Run(nullptr);
  // Checked without a Wait: there is nothing to run, so the handle starts out done and counts as
  // cancelled.
  EXPECT_TRUE(empty.IsDone());
  EXPECT_TRUE(empty.IsCancelled());
  TaskHandle none;
  EXPECT_TRUE(none.IsDone());
  none.Wait();
  none.Cancel();
}

TEST(TaskPoolTest, SharedPoolHasBetweenTwoAndEightWorkers) {
  const std::size_t workers = TaskPool::Shared().WorkerCount();
  EXPECT_GE(workers, 2u);
  EXPECT_LE(workers, 8u);
  EXPECT_EQ(&TaskPool::Shared(), &TaskPool::Shared());
}

TEST(CancellationTokenTest, TokensFollowTheirSourceAndDefaultTokensNeverCancel) {
  CancellationToken never;
  CancellationToken token;
  {
    CancellationTokenSource source;
    token = source.Token();
    EXPECT_FALSE(token.IsCancellationRequested());
    source.Cancel();
    EXPECT_TRUE(source.IsCancellationRequested());
  }
  EXPECT_TRUE(token.IsCancellationRequested());  // outlives its source
  EXPECT_FALSE(never.IsCancellationRequested());
}

}  // namespace
}  // namespace vg::engine
