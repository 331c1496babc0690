/*
 * Tests the queue through which any thread hands work to a system: RunOnMainThread stores an
 * action, and OnUpdate runs the stored ones in order on the calling thread. The tests call
 * OnUpdate directly, so each call is exactly one drain.
 */
#include <gmock/gmock.h>

#include <thread>

#include "core/startup/SystemBaseWithMainThread.h"
#include "support/EngineTest.h"

namespace vg::test {
namespace {

class PostingSystem : public core::SystemBaseWithMainThread {};

class SystemBaseWithMainThreadTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    system = engine::Object::Create<PostingSystem>();
  }
  engine::Ref<PostingSystem> system;
};

TEST_F(SystemBaseWithMainThreadTest, DrainRunsInOrderSkipsNullAndSurvivesAThrow) {
  std::vector<int> ran;
  system->RunOnMainThread([&] { ran.push_back(1); });
  system->RunOnMainThread(nullptr);
  system->RunOnMainThread([] { throw std::runtime_error("action failed"); });
  system->RunOnMainThread([&] { ran.push_back(2); });
  EXPECT_TRUE(ran.empty()) << "nothing runs before the system's update";
  system->OnUpdate();
  EXPECT_THAT(ran, ::testing::ElementsAre(1, 2));
  EXPECT_TRUE(logs->Contains("action failed"));
}

TEST_F(SystemBaseWithMainThreadTest, ActionPostedDuringDrainRunsInTheNextOne) {
  std::vector<std::string> ran;
  system->RunOnMainThread([&] {
    ran.push_back("first");
    // Posting from inside a running action must not deadlock or extend the current drain, so an
    // action that reposts itself cannot hold up a frame forever.
    system->RunOnMainThread([&] { ran.push_back("posted by first"); });
  });
  system->OnUpdate();
  EXPECT_THAT(ran, ::testing::ElementsAre("first"));
  system->OnUpdate();
  EXPECT_THAT(ran, ::testing::ElementsAre("first", "posted by first"));
}

TEST_F(SystemBaseWithMainThreadTest, ActionsPostedFromOtherThreadsAllRunOnTheMainThread) {
  constexpr int kThreads = 4;
  constexpr int kPerThread = 250;
  // Atomic because it would be incremented off the main thread if the rule broke; ran can stay a
  // plain int while the actions run on one thread.
  std::atomic<int> offMainThread{0};
  int ran = 0;
  const auto mainThread = std::this_thread::get_id();
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kPerThread; ++i) {
        system->RunOnMainThread([&] {
          if (std::this_thread::get_id() != mainThread) ++offMainThread;
          ++ran;
        });
      }
    });
  }
  // Joining first guarantees that all 4 * 250 = 1000 actions are queued before the single drain.
  for (auto& t : threads) t.join();
  system->OnUpdate();
  EXPECT_EQ(ran, kThreads * kPerThread);
  EXPECT_EQ(offMainThread.load(), 0);
}

}  // namespace
}  // namespace vg::test
