/*
 * Turns the JSON form of the way-node graph into shared WayNode records. Converting the node
 * vector goes through the adl_serializer specialisation at the end, which bounds the count and
 * then builds each entry with the two from_json overloads. Fields pass through small readers that
 * keep the struct's default when a key is absent or null. Input of the wrong shape or size ends
 * the read with an exception.
 */
#include "home/waynodes/WayNodeGraphData.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/math/MathJson.h"

namespace vg::home {

namespace {

template <class T>
void ReadIf(const nlohmann::json& json, const char* key, T& into) {
  if (auto it = json.find(key); it != json.end() && !it->is_null()) it->get_to(into);
}

// The size is checked before the conversion, so an oversized array is refused without being
// copied: 4096 ids pass, 4097 throw. A value that is not an array goes on to get_to, which throws
// a type error.
void ReadIds(const nlohmann::json& json, const char* key, std::vector<std::int32_t>& into) {
  auto it = json.find(key);
  if (it == json.end() || it->is_null()) return;
  if (it->is_array() && it->size() > WayNodeGraphData::kMaxLinks) {
    throw std::length_error(std::string("way node: more than 4096 ids in '") + key + "'");
  }
  it->get_to(into);
}

void ReadText(const nlohmann::json& json, const char* key, std::string& into) {
  ReadIf(json, key, into);
  if (into.size() > WayNodeGraphData::kMaxText) {
    throw std::length_error(std::string("way node: '") + key + "' longer than 1024 characters");
  }
}

}  // namespace

void from_json(const nlohmann::json& json, WayNode& node) {
  if (!json.is_object()) throw std::invalid_argument("way node: a record must be an object");
  ReadIf(json, "id", node.id);
  ReadIf(json, "position", node.position);
  ReadIds(json, "neighbors", node.neighbors);
  ReadIf(json, "isBlocked", node.isBlocked);
  if (auto it = json.find("virtualLinkNodes"); it != json.end() && !it->is_null()) {
    // Engaging the optional first keeps a present but empty list (engaged, no ids) distinct from
    // an absent or null key (not engaged).
    node.virtualLinkNodes.emplace();
    ReadIds(json, "virtualLinkNodes", *node.virtualLinkNodes);
  }
  ReadIf(json, "moveRadius", node.moveRadius);
  ReadIf(json, "angle", node.angle);
  ReadIf(json, "isSecondary", node.isSecondary);
  ReadIf(json, "cFlags", node.cFlags);
  ReadIf(json, "bId", node.bId);
  ReadIf(json, "fenceId", node.fenceId);
  ReadIf(json, "furnitureId", node.furnitureId);
  ReadIf(json, "workType", node.workType);
  ReadText(json, "rRes", node.rRes);
  ReadIf(json, "extraParam", node.extraParam);
  ReadIf(json, "extraParam2", node.extraParam2);
  ReadText(json, "extraParamStr", node.extraParamStr);
  ReadIf(json, "linkBuildValidLevel", node.linkBuildValidLevel);
  ReadIf(json, "linkBuildInvalidLevel", node.linkBuildInvalidLevel);
}

void from_json(const nlohmann::json& json, WayNodePtr& node) {
  node = std::make_shared<WayNode>();
  from_json(json, *node);
}

}  // namespace vg::home

namespace nlohmann {
void adl_serializer<std::vector<vg::home::WayNodePtr>>::from_json(
    const json& json, std::vector<vg::home::WayNodePtr>& nodes) {
  if (!json.is_array()) throw std::invalid_argument("way-node graph: 'nodes' must be an array");
  if (json.size() > vg::home::WayNodeGraphData::kMaxNodes) {
    throw std::length_error("way-node graph: more than 262144 nodes");
  }
  // Earlier content is replaced. A bad record throws part way and leaves the records read before
  // it in the vector.
  nodes.clear();
  nodes.reserve(json.size());
  for (const auto& entry : json) {
    vg::home::WayNodePtr node;
    vg::home::from_json(entry, node);
    nodes.push_back(std::move(node));
  }
}
}  // namespace nlohmann
