#include "engine/threading/BlockingQueue.h"

#include <gtest/gtest.h>

#include <latch>
#include <string>
#include <thread>
#include <vector>

namespace vg::engine {
namespace {

TEST(BlockingQueueTest, PopsInPushOrder) {
  BlockingQueue<int> queue;
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(queue.Push(i));
  EXPECT_EQ(queue.Size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(queue.Pop(), i);
  EXPECT_EQ(queue.TryPop(), std::nullopt);
}

TEST(BlockingQueueTest, CloseRefusesPushesButLeavesQueuedItemsToDrain) {
  BlockingQueue<std::string> queue;
  queue.Push("a");
  queue.Push("b");
  queue.Close();
  EXPECT_FALSE(queue.Push("late"));
  EXPECT_EQ(queue.Pop(), "a");
  EXPECT_EQ(queue.PopFor(std::chrono::hours(1)), "b");
  // Closed and drained: nothing blocks any more.
  EXPECT_EQ(queue.Pop(), std::nullopt);
  EXPECT_EQ(queue.PopFor(std::chrono::hours(1)), std::nullopt);
  EXPECT_EQ(queue.TryPop(), std::nullopt);
}

TEST(BlockingQueueTest, ConsumerReceivesEveryItemOfAProducerThreadThenEndsOnClose) {
  BlockingQueue<int> queue;
  constexpr int kItems = 10000;
  std::thread producer([&] {
    for (int i = 0; i < kItems; ++i) queue.Push(i);
    queue.Close();
  });
  std::vector<int> received;
  while (auto item = queue.Pop()) received.push_back(*item);
  producer.join();
  ASSERT_EQ(received.size(), static_cast<std::size_t>(kItems));
  for (int i = 0; i < kItems; ++i) ASSERT_EQ(received[i], i);
}

TEST(BlockingQueueTest, CloseWakesEveryBlockedConsumer) {
  BlockingQueue<int> queue;
  constexpr int kConsumers = 4;
  std::latch started(kConsumers);
  std::vector<std::thread> consumers;
  std::atomic<int> endedEmpty{0};
  for (int i = 0; i < kConsumers; ++i) {
    consumers.emplace_back([&] {
      started.count_down();
      if (!queue.Pop()) ++endedEmpty;
    });
  }
  started.wait();
  queue.Close();
  for (auto& consumer : consumers) consumer.join();
  EXPECT_EQ(endedEmpty.load(), kConsumers);
}

TEST(BlockingQueueTest, HoldsMoveOnlyValues) {
  BlockingQueue<std::unique_ptr<int>> queue;
  queue.Push(std::make_unique<int>(7));
  auto item = queue.Pop();
  ASSERT_TRUE(item && *item);
  EXPECT_EQ(**item, 7);
}

}  // namespace
}  // namespace vg::engine
