#pragma once
// A navigation mesh asset: its source geometry, settings and named areas, baked when it is
// loaded (an asset read from data bakes when it wakes; code calls Load or LoadJson). A failed bake logs "[NavMeshData] <name>: the bake failed: <reason>" and leaves the
// asset without a mesh.
//
// From data (bounded: see NavMeshBuilder's limits):
//   { "areas": ["Water"], "settings": {"agentRadius": 0.5, "cellSize": 0.1667, ...},
//     "vertices": [[x, y, z], ...], "indices": [0, 1, 2, ...], "triangleAreas": [0, ...],
//     "boxes": [{"center": [x, y, z], "size": [x, y, z], "area": 3}] }

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/navigation/BakedNavMesh.h"
#include "engine/navigation/NavMeshTypes.h"
#include "engine/scene/DataObject.h"

namespace vg::engine {

class NavMeshData final : public DataObject {
 public:
  // Bakes at once; false (logged) when the bake fails.
  bool Load(NavMeshBuildSource source, NavMeshBuildSettings settings,
            std::vector<std::string> namedAreas);
  bool LoadJson(const nlohmann::json& data);

  const std::shared_ptr<BakedNavMesh>& baked() const { return m_Baked; }
  const std::string& lastError() const { return m_Error; }

  // The asset's data as read (each key of the format above; null when absent).
  nlohmann::json areas, settings, vertices, indices, triangleAreas, boxes;

 protected:
  void Awake() override;

 private:
  std::shared_ptr<BakedNavMesh> m_Baked;
  std::string m_Error;
};

}  // namespace vg::engine
