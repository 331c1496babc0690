#pragma once
// The shared adjacency table of a way-node graph in the form the whole-graph searches walk: one
// dense slot per id (node ids and virtual building ids), the links as slot arrays in the table's
// order, the node record and the virtual flag per slot, and visited, parent and end marks reused
// from search to search. Rebuilt when the graph object or its adjacency revision changes
// (WayNodeGraphData::AdjacencyChanged), so code that edits the table says so there.

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "home/waynodes/OrderedMap.h"
#include "home/waynodes/WayNodeGraphData.h"

namespace vg::home {

class WayNodeSearchIndex {
 public:
  struct Rules {
    bool skipVirtualOutsideEnds = false;  // a virtual id is entered only when it is an end
    bool primaryOnly = false;             // ids whose record is secondary are not entered
  };

  // Brings the index up to the graph's table; `isVirtual` tells the virtual building ids.
  template <class IsVirtual>
  void Sync(const WayNodeGraphData& graph, IsVirtual isVirtual) {
    if (m_Graph == &graph && m_Revision == graph.adjacencyRevision) return;
    Rebuild(graph);
    for (std::size_t slot = 0; slot < m_Ids.size(); ++slot) m_Virtual[slot] = isVirtual(m_Ids[slot]) ? 1 : 0;
  }
  void Forget() { m_Graph = nullptr; }

  // Breadth-first from the seeds (queued in order, each once, none of them tested) until an end
  // is taken from the queue; ids not in the table are neither seeds nor ends. Neighbours are
  // skipped when visited, blocked or refused by the rules. The route runs seed first.
  std::optional<std::vector<std::int32_t>> Search(const std::vector<std::int32_t>& seeds,
                                                  const std::vector<std::int32_t>& ends, Rules rules,
                                                  const OrderedIdSet& blocked);

 private:
  void Rebuild(const WayNodeGraphData& graph);
  int SlotOf(std::int32_t id) const {
    auto it = m_SlotOf.find(id);
    return it == m_SlotOf.end() ? -1 : it->second;
  }

  const WayNodeGraphData* m_Graph = nullptr;
  std::uint64_t m_Revision = 0;
  std::unordered_map<std::int32_t, int> m_SlotOf;
  std::vector<std::int32_t> m_Ids;
  std::vector<int> m_Offsets;  // links of slot s: m_Links[m_Offsets[s] .. m_Offsets[s + 1])
  std::vector<int> m_Links;
  std::vector<const WayNode*> m_Records;
  std::vector<std::uint8_t> m_Virtual;
  std::vector<std::uint32_t> m_Visited, m_End;
  std::vector<int> m_Parent, m_Queue;
  std::uint32_t m_Stamp = 0;
};

}  // namespace vg::home
