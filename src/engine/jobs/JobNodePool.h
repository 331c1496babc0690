#pragma once
// Storage for the job nodes of one runtime's workers: blocks freed by finished jobs are kept by
// size and handed to the next job of that size, so scheduling the same jobs every frame
// allocates nothing once warm. Thread-safe: a node's last reference may go on a worker.
//
// Nodes hold their pool through their allocator (a shared reference), so a node that outlives
// the runtime's workers still returns its block to a live pool.

#include <cstddef>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace vg::engine::detail {

class JobNodePool {
 public:
  // Blocks kept per size at most; more are freed.
  static constexpr std::size_t kKeptPerSize = 64;

  JobNodePool() = default;
  ~JobNodePool();
  JobNodePool(const JobNodePool&) = delete;
  JobNodePool& operator=(const JobNodePool&) = delete;

  void* Allocate(std::size_t bytes);
  void Free(void* block, std::size_t bytes);

 private:
  struct FreeList {
    std::size_t bytes = 0;
    std::vector<void*> blocks;
  };

  std::mutex m_Mutex;
  std::vector<FreeList> m_Lists;
};

// The allocator that job nodes are made with (std::allocate_shared); without a pool it is the
// plain heap.
template <class T>
class JobNodeAllocator {
 public:
  using value_type = T;

  explicit JobNodeAllocator(std::shared_ptr<JobNodePool> pool) : m_Pool(std::move(pool)) {}
  template <class U>
  JobNodeAllocator(const JobNodeAllocator<U>& other) : m_Pool(other.pool()) {}

  T* allocate(std::size_t n) {
    const std::size_t bytes = n * sizeof(T);
    if (!Pooled()) return static_cast<T*>(::operator new(bytes, std::align_val_t{alignof(T)}));
    return static_cast<T*>(m_Pool->Allocate(bytes));
  }
  void deallocate(T* block, std::size_t n) {
    const std::size_t bytes = n * sizeof(T);
    if (!Pooled()) {
      // The unsized form: compilers without sized deallocation by default lack the other.
      ::operator delete(block, std::align_val_t{alignof(T)});
      return;
    }
    m_Pool->Free(block, bytes);
  }

  const std::shared_ptr<JobNodePool>& pool() const { return m_Pool; }
  template <class U>
  bool operator==(const JobNodeAllocator<U>& other) const {
    return m_Pool == other.pool();
  }

 private:
  bool Pooled() const {
    return m_Pool != nullptr && alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__;
  }

  std::shared_ptr<JobNodePool> m_Pool;
};

}  // namespace vg::engine::detail
