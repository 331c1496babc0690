#pragma once
// The chunks of the island's four areas as fixed flags (4 areas x 36 chunks): adding, removing
// and testing a chunk never allocate. Chunks are named by their key, areaId x 100 + chunkIdx
// (areaId 1 to 4, chunkIdx 0 to 35); keys outside that range are never members.

#include <bitset>
#include <vector>

namespace vg::island {

class IslandChunkSet {
 public:
  static constexpr int kAreaCount = 4;
  static constexpr int kChunksPerArea = 36;
  static constexpr int kSlotCount = kAreaCount * kChunksPerArea;

  static constexpr int KeyOf(int areaId, int chunkIdx) { return areaId * 100 + chunkIdx; }
  // The flag of a key, -1 for a key outside the layout.
  static constexpr int SlotOf(int key) {
    const int area = key / 100;
    const int chunk = key % 100;
    if (key < 0 || area < 1 || area > kAreaCount || chunk >= kChunksPerArea) return -1;
    return (area - 1) * kChunksPerArea + chunk;
  }
  static constexpr int KeyOfSlot(int slot) { return KeyOf(slot / kChunksPerArea + 1, slot % kChunksPerArea); }

  bool Contains(int key) const {
    const int slot = SlotOf(key);
    return slot >= 0 && m_Flags.test(static_cast<std::size_t>(slot));
  }
  // True when the key was not a member before.
  bool Add(int key) {
    const int slot = SlotOf(key);
    if (slot < 0 || m_Flags.test(static_cast<std::size_t>(slot))) return false;
    m_Flags.set(static_cast<std::size_t>(slot));
    return true;
  }
  void Remove(int key) {
    const int slot = SlotOf(key);
    if (slot >= 0) m_Flags.reset(static_cast<std::size_t>(slot));
  }
  void Clear() { m_Flags.reset(); }
  int Count() const { return static_cast<int>(m_Flags.count()); }
  bool Empty() const { return m_Flags.none(); }

  // Calls f(key) for every member, keys ascending.
  template <class F>
  void ForEach(F&& f) const {
    for (int slot = 0; slot < kSlotCount; ++slot) {
      if (m_Flags.test(static_cast<std::size_t>(slot))) f(KeyOfSlot(slot));
    }
  }
  // A new list of the member keys, ascending.
  std::vector<int> Keys() const {
    std::vector<int> keys;
    keys.reserve(static_cast<std::size_t>(Count()));
    ForEach([&](int key) { keys.push_back(key); });
    return keys;
  }

  friend bool operator==(const IslandChunkSet&, const IslandChunkSet&) = default;

 private:
  std::bitset<kSlotCount> m_Flags;
};

}  // namespace vg::island
