#pragma once
// The home base's authored way-node network as a data asset: the node records in authored order
// and, built once after loading, the id look-up and the adjacency table (node ids and building
// ids side by side; see WayNodePathManager). Records are shared, so a script holding one keeps
// it alive.
//   { "nodes": [ { "id": 101, "position": [1, 0, 2], "neighbors": [102], "cFlags": 257,
//                  "bId": 1, ... }, ... ] }
// Reading refuses more than kMaxNodes records, kMaxLinks ids in one list and strings longer
// than kMaxText (the load fails with that message).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/scene/DataObject.h"
#include "home/waynodes/OrderedMap.h"

namespace vg::home {

struct WayNode {
  std::int32_t id = 0;
  engine::Vector3 position;
  std::vector<std::int32_t> neighbors;
  bool isBlocked = false;  // stored and exposed; blocking lives in the path manager's sets
  std::optional<std::vector<std::int32_t>> virtualLinkNodes;
  float moveRadius = 0.0f;
  std::int32_t angle = 0;
  bool isSecondary = false;
  std::int32_t cFlags = 0;  // bits 0-7 road type, bits 8-31 function flags
  std::int32_t bId = 0;
  std::int32_t fenceId = 0;
  std::int32_t furnitureId = 0;
  std::int32_t workType = 0;
  std::string rRes;
  std::int32_t extraParam = 0;
  std::int32_t extraParam2 = 0;  // bits 0-7 basic valid level, bits 8-15 basic invalid level
  std::string extraParamStr;
  std::int32_t linkBuildValidLevel = 0;
  std::int32_t linkBuildInvalidLevel = 0;
};

using WayNodePtr = std::shared_ptr<WayNode>;
using NodeDict = OrderedMap<std::int32_t, WayNodePtr>;
using AdjacencyTable = std::unordered_map<std::int32_t, std::vector<std::int32_t>>;

void from_json(const nlohmann::json& json, WayNode& node);
void from_json(const nlohmann::json& json, WayNodePtr& node);

class WayNodeGraphData final : public engine::DataObject {
 public:
  using WayNode = home::WayNode;
  static constexpr std::size_t kMaxNodes = 1 << 18;
  static constexpr std::size_t kMaxLinks = 4096;
  static constexpr std::size_t kMaxText = 1024;

  std::vector<WayNodePtr> nodes;
  // Absent until the path manager builds them (a pooled asset handed out again keeps them).
  std::optional<NodeDict> nodeDict;
  std::optional<AdjacencyTable> adjacencyList;
  // Bumped by whoever edits adjacencyList or nodeDict, so that the searches re-read them.
  std::uint64_t adjacencyRevision = 0;
  void AdjacencyChanged() { ++adjacencyRevision; }
};

}  // namespace vg::home

namespace nlohmann {
// The node list is read record by record, its length bounded first.
template <>
struct adl_serializer<std::vector<vg::home::WayNodePtr>> {
  static void from_json(const json& json, std::vector<vg::home::WayNodePtr>& nodes);
};
}  // namespace nlohmann
