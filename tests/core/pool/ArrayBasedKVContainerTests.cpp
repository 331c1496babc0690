#include "core/pool/ArrayBasedKVContainer.h"

#include <gtest/gtest.h>

#include <string>

namespace vg::core {
namespace {

TEST(ArrayBasedKVContainerTest, GrowsByDoublingAndReusesFreedSlots) {
  ArrayBasedKVContainer<std::string> container(1);
  EXPECT_EQ(container.Add("A"), 0);
  EXPECT_EQ(container.Add("B"), 1);
  EXPECT_EQ(container.Capacity(), 2);
  EXPECT_EQ(container.Remove(0), std::optional<std::string>("A"));
  EXPECT_EQ(container.Add("C"), 0);
  ASSERT_NE(container.Get(1), nullptr);
  EXPECT_EQ(*container.Get(1), "B");
  EXPECT_EQ(*container.Get(0), "C");
}

TEST(ArrayBasedKVContainerTest, FreedSlotsComeBackLastFreedFirst) {
  ArrayBasedKVContainer<int> container(4);
  for (int i = 0; i < 4; ++i) container.Add(i * 10);
  container.Remove(1);
  container.Remove(3);
  EXPECT_EQ(container.Add(7), 3);
  EXPECT_EQ(container.Add(8), 1);
  EXPECT_EQ(container.Add(9), 4);
  EXPECT_EQ(container.Capacity(), 8);
}

TEST(ArrayBasedKVContainerTest, InvalidOrStaleHandlesGiveNothing) {
  ArrayBasedKVContainer<int> container(2);
  container.Add(1);
  container.Add(2);
  container.Remove(0);
  const int handles[] = {-1, 2, 100, 0};
  for (int handle : handles) {
    SCOPED_TRACE(handle);
    EXPECT_EQ(container.Get(handle), nullptr);
    EXPECT_EQ(container.Remove(handle), std::nullopt);
  }
  // The double remove above left the free chain alone: one free slot, then growth.
  EXPECT_EQ(container.Add(3), 0);
  EXPECT_EQ(container.Add(4), 2);
}

TEST(ArrayBasedKVContainerTest, ClearAllStartsAgainAtZeroAndKeepsTheCapacity) {
  ArrayBasedKVContainer<int> container(1);
  container.Add(1);
  container.Add(2);
  container.Add(3);
  container.ClearAll();
  EXPECT_EQ(container.Get(0), nullptr);
  EXPECT_EQ(container.Capacity(), 4);
  EXPECT_EQ(container.Add(5), 0);
  EXPECT_EQ(container.Add(6), 1);
}

TEST(ArrayBasedKVContainerTest, CapacityBelowOneIsRaisedToOne) {
  ArrayBasedKVContainer<int> container(0);
  EXPECT_EQ(container.Capacity(), 1);
  EXPECT_EQ(container.Add(1), 0);
}

}  // namespace
}  // namespace vg::core
