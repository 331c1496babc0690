#pragma once
// Min-heap of point slots ordered by the F that the pool holds for each slot; all comparisons
// are strict, so ties never move an entry. A point's F does not change while it is in the heap
// (an open point keeps its costs), so each entry carries the F read from the pool when it was
// pushed, next to its slot, and the sifts compare without reaching into the pool. Membership is
// a stamped array by slot, so Clear is a generation step and nothing allocates after
// construction.

#include <cstdint>
#include <vector>

#include "home/grid/PointManager.h"

namespace vg::home::grid {

class BinaryHeap {
 public:
  BinaryHeap() = default;
  // Throws std::out_of_range for a negative capacity.
  BinaryHeap(int capacity, const PointManager& pool);

  // Whether the slot ended at the root.
  bool Push(int slot);
  // Throws std::logic_error when empty.
  int Pop();
  bool Exists(int slot) const { return m_Member[static_cast<std::size_t>(slot)] == m_Generation; }
  // The slot when it is a live entry, -1 otherwise (a scan).
  int Get(int slot) const;
  // Membership alone, for a heap used as a set.
  void Add(int slot) { m_Member[static_cast<std::size_t>(slot)] = m_Generation; }
  void Clear();
  int Count() const { return mCount; }
  int Capacity() const { return static_cast<int>(mItems.size()); }

 private:
  struct Item {
    int f;
    int slot;
  };

  int mCount = 0;
  std::vector<Item> mItems;
  std::vector<std::uint32_t> m_Member;
  std::uint32_t m_Generation = 1;
  const PointManager* m_Pool = nullptr;
};

}  // namespace vg::home::grid
