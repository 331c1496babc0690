#pragma once
// Bakes source geometry into a tiled navigation mesh with a tile cache:
//   std::string error;
//   std::unique_ptr<BakedNavMesh> mesh = NavMeshBuilder::Bake(source, settings, {"Water"}, error);
// Each tile is voxelised (walkable triangles by slope, areas kept), filtered for the agent's
// height, climb and radius, split into height layers that the tile cache stores compressed, and
// built into Detour tiles from those layers. A bake fails (null, `error` set) on bad settings,
// bad indices or areas, too many named areas, or geometry without a walkable triangle.

#include <memory>
#include <string>
#include <vector>

#include "engine/navigation/BakedNavMesh.h"
#include "engine/navigation/NavMeshTypes.h"

namespace vg::engine {

class NavMeshBuilder {
 public:
  // Bounds on outside input.
  static constexpr std::size_t kMaxVertices = 1u << 20;
  static constexpr std::size_t kMaxTriangles = 1u << 20;
  static constexpr int kMaxTilesPerSide = 128;
  static constexpr int kMaxLayersPerTile = 4;
  static constexpr int kMaxObstacles = 4096;

  static std::unique_ptr<BakedNavMesh> Bake(const NavMeshBuildSource& source,
                                            const NavMeshBuildSettings& settings,
                                            std::vector<std::string> namedAreas,
                                            std::string& error);
};

}  // namespace vg::engine
