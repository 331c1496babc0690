#include "engine/threading/MainThreadDispatcher.h"

#include <gtest/gtest.h>

#include <latch>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/threading/MainThread.h"
#include "support/LogCapture.h"
#include "support/LogLines.h"

namespace vg::engine {
namespace {

TEST(MainThreadDispatcherTest, RunsActionsInPostOrderOnlyWhenDrained) {
  MainThreadDispatcher dispatcher;
  std::vector<int> ran;
  for (int i = 0; i < 3; ++i) dispatcher.Post([&ran, i] { ran.push_back(i); });
  EXPECT_TRUE(ran.empty());
  EXPECT_TRUE(dispatcher.HasPending());
  EXPECT_EQ(dispatcher.Drain(), 3u);
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
  EXPECT_FALSE(dispatcher.HasPending());
  EXPECT_EQ(dispatcher.Drain(), 0u);
}

TEST(MainThreadDispatcherTest, ThrowingActionIsLoggedAndTheNextOneStillRuns) {
  test::LogCapture log;
  MainThreadDispatcher dispatcher;
  bool secondRan = false;
  dispatcher.Post([] { throw std::runtime_error("boom"); });
  dispatcher.Post([] { throw 42; });
  dispatcher.Post([&] { secondRan = true; });
  EXPECT_EQ(dispatcher.Drain(), 3u);
  EXPECT_TRUE(secondRan);
  EXPECT_EQ(test::CountOf(log, engine::LogType::Exception, "boom"), 1);
  EXPECT_EQ(test::CountOf(log, engine::LogType::Exception, "unknown exception"), 1);
}

TEST(MainThreadDispatcherTest, ActionPostedDuringADrainRunsInTheNextDrain) {
  MainThreadDispatcher dispatcher;
  std::vector<std::string> ran;
  dispatcher.Post([&] {
    ran.push_back("first");
    dispatcher.Post([&] { ran.push_back("posted by first"); });
    // Draining from inside an action must not run anything (nor recurse).
    EXPECT_EQ(dispatcher.Drain(), 0u);
  });
  dispatcher.Post([&] { ran.push_back("second"); });
  EXPECT_EQ(dispatcher.Drain(), 2u);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
  EXPECT_TRUE(dispatcher.HasPending());
  EXPECT_EQ(dispatcher.Drain(), 1u);
  EXPECT_EQ(ran.back(), "posted by first");
}

TEST(MainThreadDispatcherTest, ActionsFromManyThreadsAllRunOnTheDrainingThreadInPerThreadOrder) {
  MainThreadDispatcher dispatcher;
  constexpr int kThreads = 4;
  constexpr int kPerThread = 500;
  std::vector<std::vector<int>> seen(kThreads);
  const std::thread::id drainer = std::this_thread::get_id();
  int wrongThread = 0;
  std::latch posted(kThreads);
  std::vector<std::thread> producers;
  for (int t = 0; t < kThreads; ++t) {
    producers.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        dispatcher.Post([&, t, i] {
          if (std::this_thread::get_id() != drainer) ++wrongThread;
          seen[t].push_back(i);
        });
      }
      posted.count_down();
    });
  }
  // Drain while the producers are still posting, then once more after they are done.
  std::size_t ran = 0;
  while (!posted.try_wait()) ran += dispatcher.Drain();
  for (auto& producer : producers) producer.join();
  ran += dispatcher.Drain();
  EXPECT_EQ(ran, static_cast<std::size_t>(kThreads * kPerThread));
  EXPECT_EQ(wrongThread, 0);
  for (const auto& values : seen) {
    ASSERT_EQ(values.size(), static_cast<std::size_t>(kPerThread));
    for (int i = 0; i < kPerThread; ++i) ASSERT_EQ(values[i], i);
  }
}

TEST(MainThreadDispatcherTest, PrivateDispatchersKeepTheirOwnQueues) {
  MainThreadDispatcher mine;
  int ran = 0;
  mine.Post([&] { ++ran; });
  MainThreadDispatcher::Main().Drain();
  EXPECT_EQ(ran, 0);
  mine.Drain();
  EXPECT_EQ(ran, 1);
}

TEST(MainThreadTest, RecordedThreadIsTheOnlyMainThread) {
  SetMainThread();
  EXPECT_TRUE(IsMainThread());
  bool otherIsMain = true;
  std::thread([&] { otherIsMain = IsMainThread(); }).join();
  EXPECT_FALSE(otherIsMain);
}

}  // namespace
}  // namespace vg::engine
