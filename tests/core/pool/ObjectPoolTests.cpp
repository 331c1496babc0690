#include "core/pool/ObjectPool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/pool/ListPool.h"
#include "support/RecordingLogHandler.h"

namespace vg::core {
namespace {

struct Segment {
  int value = 0;
};

constexpr const char* kDoubleRelease =
    "Internal error. Trying to destroy object that is already released to pool.";

TEST(ObjectPoolTest, ReleasedElementIsReusedWithoutCreatingAnother) {
  ObjectPool<Segment> pool;
  Segment* first = pool.Get();
  EXPECT_EQ(pool.TotalCnt(), 1);
  EXPECT_EQ(pool.CacheCnt(), 0);
  pool.Release(first);
  EXPECT_EQ(pool.CacheCnt(), 1);
  EXPECT_EQ(pool.Get(), first);
  EXPECT_EQ(pool.TotalCnt(), 1);
  EXPECT_EQ(pool.CacheCnt(), 0);
}

TEST(ObjectPoolTest, StackHandsOutTheMostRecentlyReleasedFirstAndCountsWaitingElements) {
  ObjectPool<Segment> pool(8, nullptr, nullptr);
  Segment* a = pool.Get();
  Segment* b = pool.Get();
  Segment* c = pool.Get();
  pool.Release(a);
  pool.Release(b);
  pool.Release(c);
  EXPECT_EQ(pool.CacheCnt(), 3);
  EXPECT_EQ(pool.Get(), c);
  EXPECT_EQ(pool.Get(), b);
  EXPECT_EQ(pool.TotalCnt(), 3);
}

TEST(ObjectPoolTest, ActionsRunOnGetAndBeforeStoringOnRelease) {
  std::vector<std::string> calls;
  ObjectPool<Segment> pool([&](Segment& s) { calls.push_back("get " + std::to_string(s.value)); },
                           [&](Segment& s) {
                             calls.push_back("release " + std::to_string(s.value));
                             s.value = 0;
                           });
  Segment* s = pool.Get();
  s->value = 5;
  pool.Release(s);
  pool.Get();
  EXPECT_EQ(calls, (std::vector<std::string>{"get 0", "release 5", "get 0"}));
}

TEST(ObjectPoolTest, DoubleReleaseAnywhereInThePoolIsReportedAndIgnored) {
  struct Case {
    const char* name;
    int releasedAgain;  // index among a, b, c (released in that order)
  };
  const Case cases[] = {{"top of the stack", 2}, {"middle", 1}, {"bottom", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::RecordingLogHandler log;
    int releases = 0;
    ObjectPool<Segment> pool(nullptr, [&](Segment&) { ++releases; });
    Segment* elements[] = {pool.Get(), pool.Get(), pool.Get()};
    for (Segment* element : elements) pool.Release(element);
    pool.Release(elements[c.releasedAgain]);

    EXPECT_EQ(pool.CacheCnt(), 3);
    EXPECT_EQ(releases, 3);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].type, engine::LogType::Error);
    EXPECT_EQ(log.Entries()[0].message, kDoubleRelease);
    // Each element reaches exactly one user.
    Segment* handedOut[] = {pool.Get(), pool.Get(), pool.Get(), pool.Get()};
    EXPECT_EQ(handedOut[0], elements[2]);
    EXPECT_EQ(handedOut[1], elements[1]);
    EXPECT_EQ(handedOut[2], elements[0]);
    EXPECT_NE(handedOut[3], elements[c.releasedAgain]);
    EXPECT_EQ(pool.TotalCnt(), 4);
  }
}

TEST(ObjectPoolTest, ForeignAndNullPointersAreReportedAndIgnored) {
  testing::RecordingLogHandler log;
  ObjectPool<Segment> pool;
  Segment outsider;
  pool.Release(&outsider);
  pool.Release(nullptr);
  EXPECT_EQ(pool.CacheCnt(), 0);
  EXPECT_EQ(log.Entries().size(), 2u);
  EXPECT_NE(pool.Get(), &outsider);
}

TEST(ListPoolTest, ListFromThePoolIsEmptyWhateverItHeld) {
  std::vector<int>* list = ListPool<int>::Get();
  list->assign({1, 2, 3});
  ListPool<int>::Release(list);
  std::vector<int>* again = ListPool<int>::Get();
  EXPECT_EQ(again, list);
  EXPECT_TRUE(again->empty());
  EXPECT_GE(again->capacity(), 3u);  // the storage is kept for reuse
  ListPool<int>::Release(again);
}

TEST(ListPoolTest, ScopedLeaseGivesTheListBack) {
  std::vector<std::string>* seen = nullptr;
  {
    auto lease = ListPool<std::string>::GetScoped();
    lease->push_back("x");
    seen = lease.get();
  }
  std::vector<std::string>* next = ListPool<std::string>::Get();
  EXPECT_EQ(next, seen);
  EXPECT_TRUE(next->empty());
  ListPool<std::string>::Release(next);
}

}  // namespace
}  // namespace vg::core
