/*
 * Flattens the link table into arrays indexed by slot, then answers fewest-links searches on them
 * without hashing each neighbour. Sync must run before a search, since it calls Rebuild when
 * needed and fills in the virtual flags that Rebuild leaves at zero. Searches share the mark
 * arrays and the queue, so they must run one at a time.
 */
#include "home/waynodes/WayNodeSearchIndex.h"

#include <algorithm>

namespace vg::home {

void WayNodeSearchIndex::Rebuild(const WayNodeGraphData& graph) {
  m_Graph = &graph;
  m_Revision = graph.adjacencyRevision;
  m_SlotOf.clear();
  m_Ids.clear();
  auto slot = [this](std::int32_t id) {
    auto [it, added] = m_SlotOf.try_emplace(id, static_cast<int>(m_Ids.size()));
    if (added) m_Ids.push_back(id);
    return it->second;
  };
  static const AdjacencyTable kEmpty;
  const AdjacencyTable& table = graph.adjacencyList ? *graph.adjacencyList : kEmpty;
  // Link targets get slots too, because an id may be linked to without having a row of its own.
  for (const auto& [id, links] : table) {
    slot(id);
    for (std::int32_t link : links) slot(link);
  }
  const std::size_t count = m_Ids.size();
  m_Offsets.assign(count + 1, 0);
  m_Links.clear();
  m_Records.assign(count, nullptr);
  m_Virtual.assign(count, 0);
  // With slots for ids 1, 2, 3 and rows 1:{2, 3} and 2:{3}, the offsets become {0, 2, 3, 3} and
  // the links {1, 2, 2}.
  for (std::size_t s = 0; s < count; ++s) {
    m_Offsets[s] = static_cast<int>(m_Links.size());
    if (auto entry = table.find(m_Ids[s]); entry != table.end()) {
      for (std::int32_t link : entry->second) m_Links.push_back(m_SlotOf.at(link));
    }
    if (graph.nodeDict) {
      // These are raw pointers into records owned elsewhere, so replacing records requires a new
      // revision or Forget.
      if (const WayNodePtr* record = graph.nodeDict->Find(m_Ids[s])) m_Records[s] = record->get();
    }
  }
  m_Offsets[count] = static_cast<int>(m_Links.size());
  m_Visited.assign(count, 0);
  m_End.assign(count, 0);
  m_Parent.assign(count, -1);
  m_Stamp = 0;
}

std::optional<std::vector<std::int32_t>> WayNodeSearchIndex::Search(const std::vector<std::int32_t>& seeds,
                                                                    const std::vector<std::int32_t>& ends,
                                                                    Rules rules, const OrderedIdSet& blocked) {
  // A new stamp makes all older marks stale without clearing them. When the counter wraps to 0,
  // old marks could match again, so they are wiped.
  if (++m_Stamp == 0) {
    std::fill(m_Visited.begin(), m_Visited.end(), 0);
    std::fill(m_End.begin(), m_End.end(), 0);
    m_Stamp = 1;
  }
  const std::uint32_t stamp = m_Stamp;
  for (std::int32_t id : ends) {
    if (const int s = SlotOf(id); s >= 0) m_End[s] = stamp;
  }
  m_Queue.clear();
  for (std::int32_t id : seeds) {
    const int s = SlotOf(id);
    if (s < 0 || m_Visited[s] == stamp) continue;
    m_Visited[s] = stamp;
    m_Parent[s] = -1;
    m_Queue.push_back(s);
  }
  const bool anyBlocked = !blocked.empty();
  for (std::size_t head = 0; head < m_Queue.size(); ++head) {
    const int k = m_Queue[head];
    // Testing on removal lets a seed that is also an end return a route of one id.
    if (m_End[k] == stamp) {
      std::vector<std::int32_t> route;
      for (int at = k; at != -1; at = m_Parent[at]) route.push_back(m_Ids[at]);
      std::reverse(route.begin(), route.end());
      return route;
    }
    for (int i = m_Offsets[k], last = m_Offsets[k + 1]; i < last; ++i) {
      const int n = m_Links[i];
      if (m_Visited[n] == stamp) continue;
      if (anyBlocked && blocked.Contains(m_Ids[n])) continue;
      if (rules.skipVirtualOutsideEnds && m_Virtual[n] != 0 && m_End[n] != stamp) continue;
      if (rules.primaryOnly && m_Records[n] != nullptr && m_Records[n]->isSecondary) continue;
      m_Visited[n] = stamp;
      m_Parent[n] = k;
      m_Queue.push_back(n);
    }
  }
  return std::nullopt;
}

}  // namespace vg::home
