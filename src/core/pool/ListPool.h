#pragma once
// Cleared std::vector<T> for temporary lists in per-frame code; one shared pool per element type,
// alive for the whole process. Main thread only.
//
//   std::vector<int>* list = ListPool<int>::Get();
//   ...
//   ListPool<int>::Release(list);
//
//   auto lease = ListPool<int>::GetScoped();   // released when the lease ends
//   lease->push_back(1);

#include <vector>

#include "core/pool/ObjectPool.h"

namespace vg::core {

template <class T>
class ListPool {
 public:
  static std::vector<T>* Get() { return Pool().Get(); }
  // Clears the list and keeps it (capacity included) for the next Get.
  static void Release(std::vector<T>* toRelease) { Pool().Release(toRelease); }

  class Lease {
   public:
    Lease() : m_List(Get()) {}
    ~Lease() {
      if (m_List) Release(m_List);
    }
    Lease(Lease&& other) noexcept : m_List(other.m_List) { other.m_List = nullptr; }
    Lease& operator=(Lease&&) = delete;
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    std::vector<T>& operator*() const { return *m_List; }
    std::vector<T>* operator->() const { return m_List; }
    std::vector<T>* get() const { return m_List; }

   private:
    std::vector<T>* m_List;
  };
  static Lease GetScoped() { return Lease(); }

 private:
  static ObjectPool<std::vector<T>>& Pool() {
    static ObjectPool<std::vector<T>> s_ListPool(nullptr, [](std::vector<T>& list) { list.clear(); });
    return s_ListPool;
  }
};

}  // namespace vg::core
