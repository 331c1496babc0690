#pragma once
// Path queries over the island's navigation mesh for the scripts: both end points are snapped
// onto the mesh (the end at the start's height), and the path's corners come back as a new list,
// or nothing (with a warning) when an end has no mesh near it or no path joins them. A partial
// path is returned with a warning.

#include <optional>
#include <vector>

#include "engine/math/Vector3.h"

namespace vg::island {

class NavMeshPathfinder {
 public:
  static constexpr float kSnapRadius = 2.0f;

  // The one instance (it holds no state).
  static NavMeshPathfinder& Instance();

  std::optional<std::vector<engine::Vector3>> FindPath(engine::Vector3 startPos, engine::Vector3 endPos) const;
  // The nearest mesh point within maxDistance over all areas; worldPos itself and false when
  // there is none.
  bool GetClosestPoint(engine::Vector3 worldPos, engine::Vector3& closestPos, float maxDistance) const;
};

}  // namespace vg::island
