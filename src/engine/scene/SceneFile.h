#pragma once
// Scenes described as data: a JSON document of nodes, each with components of registered types
// and their serialized fields, built into a scene when it loads.
//   { "nodes": [ { "name": "Root", "active": true, "layer": 0,
//                  "components": [ { "type": "GameManager", "m_SettingsPath": "Settings" } ],
//                  "children": [ ... ] } ] }
// Each node is built by NodeBuilder (node templates use the same builder).

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/NodeBuilder.h"
#include "engine/scene/Scene.h"

namespace vg::engine {

class SceneFile {
 public:
  static constexpr std::size_t kMaxBytes = 16u << 20;
  static constexpr int kMaxDepth = NodeBuilder::kMaxDepth;

  // Registers a scene whose builder reads `path` (a file) when the scene loads.
  static void Register(SceneManager& scenes, std::string name, std::string path);

  // Builds the document's nodes in the active scene. Malformed parts are logged and skipped;
  // returns false when the document as a whole could not be read.
  static bool BuildFromFile(const std::string& path);
  static bool Build(const nlohmann::json& document, std::string_view origin);

  // What would keep the document from building a scene as a whole: no "nodes" array, no node
  // at all, or a component that names no registered component type (at any depth). Empty when
  // it builds; for the program's first scene, which must not come up half made.
  static std::string FindFault(const nlohmann::json& document);
};

}  // namespace vg::engine
