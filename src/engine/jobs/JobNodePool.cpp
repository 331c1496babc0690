/*
 * Recycles node memory through free lists, one per distinct block size, all behind one mutex.
 * Allocate takes from the list of the exact size and falls back to the heap; Free refills that
 * list up to the cap.
 */
#include "engine/jobs/JobNodePool.h"

#include <algorithm>

namespace vg::engine::detail {

JobNodePool::~JobNodePool() {
  for (FreeList& list : m_Lists) {
    for (void* block : list.blocks) ::operator delete(block);
  }
}

void* JobNodePool::Allocate(std::size_t bytes) {
  {
    std::lock_guard lock(m_Mutex);
    for (FreeList& list : m_Lists) {
      if (list.bytes != bytes || list.blocks.empty()) continue;
      void* block = list.blocks.back();
      list.blocks.pop_back();
      return block;
    }
  }
  return ::operator new(bytes);
}

void JobNodePool::Free(void* block, std::size_t bytes) {
  {
    std::lock_guard lock(m_Mutex);
    auto it = std::find_if(m_Lists.begin(), m_Lists.end(),
                           [&](const FreeList& list) { return list.bytes == bytes; });
    if (it == m_Lists.end()) {
      m_Lists.push_back(FreeList{bytes, {}});
      it = std::prev(m_Lists.end());
      // Reserved in full, so the push_back below never reallocates while the lock is held.
      it->blocks.reserve(kKeptPerSize);
    }
    if (it->blocks.size() < kKeptPerSize) {
      it->blocks.push_back(block);
      return;
    }
  }
  ::operator delete(block);
}

}  // namespace vg::engine::detail
