#pragma once
// Objects in an array of slots behind stable integer handles. Freed slots are reused, last freed
// first, before the array grows; growth doubles the capacity. Main thread only.
//
// A pointer returned by Get stays valid only until the next Add (which may grow the array),
// Remove or ClearAll; keep the handle, not the pointer.

#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace vg::core {

template <class T>
class ArrayBasedKVContainer {
 public:
  struct Slot {
    std::int32_t next = 0;  // -2: used; otherwise the next free slot, -1 ending the chain
    std::optional<T> obj;
  };

  // A capacity below 1 is raised to 1.
  explicit ArrayBasedKVContainer(int capacity) : list(capacity < 1 ? 1 : capacity) {}

  std::int32_t Add(T obj) {
    if (freelist != -1) {
      const std::int32_t index = freelist;
      Slot& slot = list[index];
      slot.obj = std::move(obj);
      freelist = slot.next;
      slot.next = kUsed;
      return index;
    }
    if (count == Capacity()) ExtendCapacity();
    list[count] = Slot{kUsed, std::move(obj)};
    return count++;
  }

  // Nothing (nullptr) for a handle that is out of range or free.
  T* Get(int index) {
    if (index < 0 || index >= count || !list[index].obj) return nullptr;
    return &*list[index].obj;
  }
  const T* Get(int index) const { return const_cast<ArrayBasedKVContainer*>(this)->Get(index); }

  std::optional<T> Remove(int index) {
    if (index < 0 || index >= count || list[index].next != kUsed) return std::nullopt;
    Slot& slot = list[index];
    std::optional<T> removed = std::move(slot.obj);
    slot.obj.reset();
    slot.next = freelist;
    freelist = index;
    return removed;
  }

  // Frees every handle; the capacity stays.
  void ClearAll() {
    freelist = -1;
    count = 0;
    for (Slot& slot : list) slot = Slot{};
  }

  void ExtendCapacity() {
    if (list.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() / 2)) {
      throw std::length_error("ArrayBasedKVContainer cannot grow beyond 2^31 slots");
    }
    list.resize(list.size() * 2);
  }

  int Capacity() const { return static_cast<int>(list.size()); }
  // Slots handed out so far (the high-water mark).
  int Count() const { return count; }

 private:
  static constexpr std::int32_t kUsed = -2;

  std::vector<Slot> list;
  std::int32_t freelist = -1;
  std::int32_t count = 0;
};

}  // namespace vg::core
