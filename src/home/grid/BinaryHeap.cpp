/*
 * Moves slots up and down an array-backed binary heap by shifting a hole rather than swapping.
 * Push climbs from the end towards the root and Pop sinks the last entry from the root, both
 * keeping the membership stamps in step. The caller keeps live entries within the capacity and
 * pushes a slot only after its costs are set.
 */
#include "home/grid/BinaryHeap.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace vg::home::grid {

BinaryHeap::BinaryHeap(int capacity, const PointManager& pool) : m_Pool(&pool) {
  if (capacity < 0) throw std::out_of_range("BinaryHeap: negative capacity");
  mItems.assign(static_cast<std::size_t>(capacity), Item{0, 0});
  m_Member.assign(static_cast<std::size_t>(capacity), 0);
}

bool BinaryHeap::Push(int slot) {
  int i = mCount++;
  const Item item{m_Pool->At(slot).F, slot};
  while (i > 0) {
    const int parent = (i - 1) / 2;
    if (item.f >= mItems[static_cast<std::size_t>(parent)].f) break;
    mItems[static_cast<std::size_t>(i)] = mItems[static_cast<std::size_t>(parent)];
    i = parent;
  }
  mItems[static_cast<std::size_t>(i)] = item;
  Add(slot);
  return i == 0;
}

int BinaryHeap::Pop() {
  if (mCount == 0) throw std::logic_error("BinaryHeap.Pop: the heap is empty");
  const int root = mItems[0].slot;
  --mCount;
  const Item moved = mItems[static_cast<std::size_t>(mCount)];
  mItems[static_cast<std::size_t>(mCount)] = Item{0, 0};
  int i = 0;
  for (;;) {
    const int left = 2 * i + 1;
    if (left >= mCount) break;
    int child = left;
    const int right = left + 1;
    if (right < mCount && mItems[static_cast<std::size_t>(right)].f < mItems[static_cast<std::size_t>(left)].f) {
      child = right;
    }
    if (mItems[static_cast<std::size_t>(child)].f >= moved.f) break;
    mItems[static_cast<std::size_t>(i)] = mItems[static_cast<std::size_t>(child)];
    i = child;
  }
  if (mCount > 0) mItems[static_cast<std::size_t>(i)] = moved;
  // Stamp 0 means absent, because the generation is never 0.
  m_Member[static_cast<std::size_t>(root)] = 0;
  return root;
}

int BinaryHeap::Get(int slot) const {
  for (int i = 0; i < mCount; ++i) {
    if (mItems[static_cast<std::size_t>(i)].slot == slot) return slot;
  }
  return -1;
}

void BinaryHeap::Clear() {
  mCount = 0;
  // After the counter wraps, stamps left from long ago could equal a new generation and make old
  // slots look present, so they are wiped and counting restarts at 1.
  if (++m_Generation == 0) {
    std::fill(m_Member.begin(), m_Member.end(), 0);
    m_Generation = 1;
  }
}

}  // namespace vg::home::grid
