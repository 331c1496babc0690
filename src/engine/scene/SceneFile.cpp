/*
 * Turns a JSON document of nodes into live nodes of a scene. A registered scene holds only a path,
 * so the text is read, bounded, parsed and built when the scene loads. Build hands the top-level
 * nodes to NodeBuilder inside one reference scope, which lets them refer to each other in either
 * direction. FindFault walks the same document without creating anything, so a caller can turn it
 * down before a node exists.
 */
#include "engine/scene/SceneFile.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/log/Logger.h"
#include "engine/object/TypeRegistry.h"
#include "engine/scene/NodeBuilder.h"
#include "engine/scene/SceneReferences.h"
#include "engine/scene/Scenode.h"
#include "engine/storage/FileUtil.h"
#include "engine/storage/JsonText.h"

namespace vg::engine {

namespace {

void SceneError(std::string_view origin, const std::string& why) {
  Debug::LogError("[SceneFile] " + std::string(origin) + ": " + why);
}

// Walks depth first and returns the first fault, or an empty string. The depth test comes before
// the node is looked at, so the recursion ends one level past the limit. "components" or
// "children" that is missing or no array is passed over.
std::string NodeFault(const nlohmann::json& node, int depth) {
  if (depth > SceneFile::kMaxDepth) return "nodes nest deeper than " + std::to_string(SceneFile::kMaxDepth) + " levels";
  if (!node.is_object()) return "a node is not a JSON object";
  const auto nameIt = node.find("name");
  const std::string name = nameIt != node.end() && nameIt->is_string() ? nameIt->get<std::string>() : "";
  const TypeInfo* componentType = TypeRegistry::Instance().Find<Component>();
  if (auto components = node.find("components"); components != node.end() && components->is_array()) {
    for (const auto& component : *components) {
      const auto type = component.is_object() ? component.find("type") : component.end();
      // The object test comes first, so `type` is dereferenced only when it points at a member.
      if (!component.is_object() || type == component.end() || !type->is_string()) {
        return "a component of node '" + name + "' names no type";
      }
      const TypeInfo* info = TypeRegistry::Instance().Find(type->get<std::string>());
      // Being registered is not enough: "Scenode" is a registered type but derives from Object,
      // not Component, so it is reported as well.
      if (info == nullptr || componentType == nullptr || !info->IsA(*componentType)) {
        return "node '" + name + "' has a component of unknown type " + type->get<std::string>();
      }
    }
  }
  if (auto children = node.find("children"); children != node.end() && children->is_array()) {
    for (const auto& child : *children) {
      if (std::string fault = NodeFault(child, depth + 1); !fault.empty()) return fault;
    }
  }
  return {};
}

}  // namespace

void SceneFile::Register(SceneManager& scenes, std::string name, std::string path) {
  // The lambda keeps its own copy of the path because it runs after this call has returned.
  // BuildFromFile's result is not passed on, so a failure shows in the log alone.
  scenes.RegisterScene(std::move(name), [path](Scene) { BuildFromFile(path); });
}

bool SceneFile::BuildFromFile(const std::string& path) {
  const ReadFileResult read = FileUtil::ReadWholeFile(path, kMaxBytes);
  if (read.status == ReadFileStatus::TooLarge) {
    SceneError(path, "is larger than the scene limit");
    return false;
  }
  if (read.status != ReadFileStatus::Ok) {
    SceneError(path, "cannot be read");
    return false;
  }
  std::string problem;
  std::optional<nlohmann::json> document = ParseJsonText(read.content, problem);
  if (!document) {
    SceneError(path, "is not valid JSON (" + problem + ")");
    return false;
  }
  return Build(*document, path);
}

std::string SceneFile::FindFault(const nlohmann::json& document) {
  auto nodes = document.is_object() ? document.find("nodes") : document.end();
  if (!document.is_object() || nodes == document.end() || !nodes->is_array()) return "has no \"nodes\" array";
  if (nodes->empty()) return "has no nodes";
  for (const auto& node : *nodes) {
    if (std::string fault = NodeFault(node, 1); !fault.empty()) return fault;
  }
  return {};
}

// True means that the array was there, not that each node in it was built. An empty array gives
// true here, while FindFault reports it.
bool SceneFile::Build(const nlohmann::json& document, std::string_view origin) {
  auto nodes = document.find("nodes");
  if (!document.is_object() || nodes == document.end() || !nodes->is_array()) {
    SceneError(origin, "has no \"nodes\" array");
    return false;
  }
  // One document: references between its top-level nodes are resolved as they are built.
  SceneReferences::BuildScope references(origin);
  // The null parent makes each node a top-level one. The scope closes as the function returns, and
  // only then are references that still name nothing logged.
  for (const auto& node : *nodes) NodeBuilder::Build(node, nullptr, origin);
  return true;
}

}  // namespace vg::engine
