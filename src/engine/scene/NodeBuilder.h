#pragma once
// Builds scene nodes from their JSON description, shared by scene files and node templates:
//   { "name": "Root", "active": true, "layer": 0,
//     "components": [ { "type": "GameManager", "m_SettingsPath": "Settings" } ],
//     "children": [ ... ] }
// A component's fields are filled before it joins its node, so its creation hook sees them; the
// tree wakes (Awake, OnEnable) once it is complete.
// Malformed parts are logged (with `origin`) and skipped; nothing here throws.

#include <functional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/object/Object.h"

namespace vg::engine {

class Scenode;

class NodeBuilder {
 public:
  static constexpr int kMaxDepth = 64;

  // The node (with its children) under `parent`, or a root of the active scene; null when the
  // description is not an object. `beforeWake` sees the complete tree before it wakes (a copy
  // placed at a given pose is placed there).
  static Ref<Scenode> Build(const nlohmann::json& node, Scenode* parent, std::string_view origin,
                            const std::function<void(Scenode&)>& beforeWake = {});

 private:
  static Ref<Scenode> BuildAt(const nlohmann::json& node, Scenode* parent, int depth,
                              std::string_view origin);
};

}  // namespace vg::engine
