#include "home/grid/BinaryHeap.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace vg::home::grid {

BinaryHeap::BinaryHeap(int capacity, const PointManager& pool) : m_Pool(&pool) {
  if (capacity < 0) throw std::out_of_range("BinaryHeap: negative capacity");
  mItems.assign(static_cast<std::size_t>(capacity), 0);
  m_Member.assign(static_cast<std::size_t>(capacity), 0);
}

bool BinaryHeap::Push(int slot) {
  int i = mCount++;
  mItems[static_cast<std::size_t>(i)] = slot;
  while (i > 0) {
    const int parent = (i - 1) / 2;
    if (FOf(mItems[static_cast<std::size_t>(i)]) >= FOf(mItems[static_cast<std::size_t>(parent)])) break;
    std::swap(mItems[static_cast<std::size_t>(i)], mItems[static_cast<std::size_t>(parent)]);
    i = parent;
  }
  Add(slot);
  return i == 0;
}

int BinaryHeap::Pop() {
  if (mCount == 0) throw std::logic_error("BinaryHeap.Pop: the heap is empty");
  const int root = mItems[0];
  --mCount;
  mItems[0] = mItems[static_cast<std::size_t>(mCount)];
  mItems[static_cast<std::size_t>(mCount)] = 0;
  int i = 0;
  for (;;) {
    const int left = 2 * i + 1;
    if (left >= mCount) break;
    int child = left;
    const int right = left + 1;
    if (right < mCount && FOf(mItems[static_cast<std::size_t>(right)]) < FOf(mItems[static_cast<std::size_t>(left)])) {
      child = right;
    }
    if (FOf(mItems[static_cast<std::size_t>(child)]) >= FOf(mItems[static_cast<std::size_t>(i)])) break;
    std::swap(mItems[static_cast<std::size_t>(child)], mItems[static_cast<std::size_t>(i)]);
    i = child;
  }
  m_Member[static_cast<std::size_t>(root)] = 0;
  return root;
}

int BinaryHeap::Get(int slot) const {
  for (int i = 0; i < mCount; ++i) {
    if (mItems[static_cast<std::size_t>(i)] == slot) return slot;
  }
  return -1;
}

void BinaryHeap::Clear() {
  mCount = 0;
  if (++m_Generation == 0) {
    std::fill(m_Member.begin(), m_Member.end(), 0);
    m_Generation = 1;
  }
}

}  // namespace vg::home::grid
