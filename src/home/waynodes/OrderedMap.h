#pragma once
// A map that remembers the order in which its keys were first added, and a set of ids doing the
// same. The way-node indexes report their entries in that order (buildings, fences, the blocked
// ids), so plain hash maps do not serve. Replacing a value keeps the key's place; erasing shifts
// the later entries forward.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vg::home {

template <class K, class V>
class OrderedMap {
 public:
  using Entry = std::pair<K, V>;

  V* Find(const K& key) {
    auto it = m_Index.find(key);
    return it == m_Index.end() ? nullptr : &m_Entries[it->second].second;
  }
  const V* Find(const K& key) const {
    auto it = m_Index.find(key);
    return it == m_Index.end() ? nullptr : &m_Entries[it->second].second;
  }
  bool Contains(const K& key) const { return m_Index.count(key) != 0; }
  // The value under the key, added (value-initialised) at the end when missing.
  V& operator[](const K& key) {
    auto [it, added] = m_Index.try_emplace(key, m_Entries.size());
    if (added) m_Entries.emplace_back(key, V{});
    return m_Entries[it->second].second;
  }
  bool Erase(const K& key) {
    auto it = m_Index.find(key);
    if (it == m_Index.end()) return false;
    const std::size_t at = it->second;
    m_Index.erase(it);
    m_Entries.erase(m_Entries.begin() + static_cast<std::ptrdiff_t>(at));
    for (std::size_t i = at; i < m_Entries.size(); ++i) m_Index[m_Entries[i].first] = i;
    return true;
  }
  void Clear() {
    m_Entries.clear();
    m_Index.clear();
  }
  std::size_t size() const { return m_Entries.size(); }
  bool empty() const { return m_Entries.empty(); }
  auto begin() { return m_Entries.begin(); }
  auto end() { return m_Entries.end(); }
  auto begin() const { return m_Entries.begin(); }
  auto end() const { return m_Entries.end(); }

 private:
  std::vector<Entry> m_Entries;
  std::unordered_map<K, std::size_t> m_Index;
};

class OrderedIdSet {
 public:
  bool Contains(std::int32_t id) const { return m_Map.Contains(id); }
  // False when the id was there already.
  bool Add(std::int32_t id) {
    const bool had = m_Map.Contains(id);
    m_Map[id] = true;
    return !had;
  }
  bool Remove(std::int32_t id) { return m_Map.Erase(id); }
  void Clear() { m_Map.Clear(); }
  std::size_t size() const { return m_Map.size(); }
  bool empty() const { return m_Map.empty(); }
  std::vector<std::int32_t> Ids() const {
    std::vector<std::int32_t> ids;
    ids.reserve(m_Map.size());
    for (const auto& entry : m_Map) ids.push_back(entry.first);
    return ids;
  }

 private:
  OrderedMap<std::int32_t, bool> m_Map;
};

}  // namespace vg::home
