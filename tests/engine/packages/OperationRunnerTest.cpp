// Custom operations on the runner: start at once, one update per later frame, abort with
// children, synchronous wait, and a throwing hook failing only its own operation.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/packages/OperationRunner.h"
#include "support/EngineTest.h"

namespace vg::engine {
namespace {

// Drives scripted operations through the shared runner and reads the outcome from status, error
// text and a log. Each operation succeeds after a given number of updates, and those a test makes
// through the fixture write to one log, so the order of hooks across operations can be compared.
// Starting an operation runs its start hook inside the call, while updates come from Step() or
// from a synchronous wait that needs no frames.
class CountingOperation final : public AsyncOperation {
 public:
  CountingOperation(int steps, std::vector<std::string>* log, std::string name)
      : m_Steps(steps), m_Log(log), m_Name(std::move(name)) {}
  int updates = 0;
  bool aborted = false;
  bool throwOnUpdate = false;

 private:
  void OnStart() override {
    m_Log->push_back(m_Name + " start");
    // Finishing here keeps a zero-step operation away from OnUpdate, where the progress would be
    // divided by zero.
    if (m_Steps == 0) Succeed();
  }
  void OnUpdate() override {
    // Throws before the log entry and the counter, so a failed update shows up in neither.
    if (throwOnUpdate) throw std::runtime_error("update broke");
    m_Log->push_back(m_Name + " update");
    if (++updates >= m_Steps) Succeed();
    SetProgress(static_cast<float>(updates) / static_cast<float>(m_Steps));
  }
  void OnAbort() override { aborted = true; }
  int m_Steps;
  std::vector<std::string>* m_Log;
  std::string m_Name;
};

class OperationRunnerTest : public test::EngineTest {
 protected:
  std::shared_ptr<CountingOperation> Make(int steps, std::string name, int priority = 0) {
    auto op = std::make_shared<CountingOperation>(steps, &log, std::move(name));
    op->SetPriority(priority);
    return op;
  }
  std::vector<std::string> log;
};

TEST_F(OperationRunnerTest, StartsAtOnceAndUpdatesOncePerLaterFrame) {
  auto op = Make(2, "a");
  OperationRunner::Get().Start(op);
  EXPECT_EQ(op->Status(), OperationStatus::Processing);
  EXPECT_EQ(log, std::vector<std::string>{"a start"});
  EXPECT_TRUE(runtime().Loop().HasPhase("PackageOperations"));
  Step();
  EXPECT_EQ(op->updates, 1);
  EXPECT_FLOAT_EQ(op->Progress(), 0.5f);
  Step();
  EXPECT_EQ(op->Status(), OperationStatus::Succeeded);
  EXPECT_EQ(OperationRunner::Get().RunningCount(), 0u);
  OperationRunner::Get().Start(op);  // a second start is ignored
  EXPECT_EQ(log.size(), 3u);
}

TEST_F(OperationRunnerTest, AnOperationStartedInsideAFrameWaitsForTheNextOne) {
  auto late = Make(1, "late");
  auto first = Make(1, "first");
  // Completion fires inside first's update, so late is started while the runner is still working
  // through the frame.
  first->OnCompleted([&] { OperationRunner::Get().Start(late); });
  OperationRunner::Get().Start(first);
  Step();
  EXPECT_TRUE(first->IsDone());
  EXPECT_EQ(late->updates, 0);
  Step();
  EXPECT_TRUE(late->IsDone());
}

TEST_F(OperationRunnerTest, PriorityOrdersUpdatesWithinAFrame) {
  // The test keeps no pointer to these operations, so the runner has to hold them until they
  // finish.
  OperationRunner::Get().Start(Make(1, "low", 0));
  OperationRunner::Get().Start(Make(1, "high", 5));
  OperationRunner::Get().Start(Make(1, "low2", 0));
  log.clear();
  Step();
  // Priority 5 overtakes the earlier start, and the two at 0 keep their start order.
  EXPECT_EQ(log, (std::vector<std::string>{"high update", "low update", "low2 update"}));
}

TEST_F(OperationRunnerTest, AbortEndsTheOperationAndItsRunningChildren) {
  auto parent = Make(10, "parent");
  auto child = Make(10, "child");
  // With zero steps it is already done when the abort comes, so its abort hook must not run.
  auto finished = Make(0, "finished");
  parent->AddChild(child);
  parent->AddChild(finished);
  OperationRunner::Get().Start(parent);
  EXPECT_EQ(child->Status(), OperationStatus::Processing);  // children start with the parent
  parent->Abort();
  EXPECT_TRUE(parent->aborted && child->aborted);
  EXPECT_FALSE(finished->aborted);
  EXPECT_EQ(parent->Error(), "aborted");
  EXPECT_EQ(child->Status(), OperationStatus::Failed);
  Step();
  EXPECT_EQ(parent->updates, 0);
}

TEST_F(OperationRunnerTest, WaitForAsyncCompleteFinishesChildrenThenTheOperation) {
  auto parent = Make(3, "parent");
  auto child = Make(2, "child");
  parent->AddChild(child);
  parent->WaitForAsyncComplete();  // starts it too
  EXPECT_EQ(child->Status(), OperationStatus::Succeeded);
  EXPECT_EQ(parent->Status(), OperationStatus::Succeeded);
  EXPECT_EQ(log.back(), "parent update");
  // One step beyond the limit, so the wait gives up and fails the operation instead of looping on.
  auto never = Make(AsyncOperation::kMaxSynchronousSteps + 1, "never");
  never->WaitForAsyncComplete();
  EXPECT_EQ(never->Status(), OperationStatus::Failed);
}

TEST_F(OperationRunnerTest, AThrowingHookFailsOnlyItsOperation) {
  auto broken = Make(2, "broken");
  broken->throwOnUpdate = true;
  auto fine = Make(1, "fine");
  // At equal priority broken updates first, so fine succeeds in this frame only if the exception
  // is caught per operation.
  OperationRunner::Get().Start(broken);
  OperationRunner::Get().Start(fine);
  Step();
  EXPECT_EQ(broken->Status(), OperationStatus::Failed);
  EXPECT_EQ(broken->Error(), "update broke");
  EXPECT_EQ(fine->Status(), OperationStatus::Succeeded);
}

}  // namespace
}  // namespace vg::engine
