#pragma once
// One baked navigation mesh: Detour's tiled mesh, the tile cache that rebuilds its tiles when
// carving obstacles change (its layers compressed with LZ4), and the area table of the bake.
// Made by NavMeshBuilder::Bake; immutable apart from the tile cache's obstacles.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/navigation/NavMeshTypes.h"

class dtNavMesh;
class dtTileCache;
struct dtTileCacheAlloc;
struct dtTileCacheCompressor;
struct dtTileCacheMeshProcess;

namespace vg::engine {

class BakedNavMesh {
 public:
  BakedNavMesh(NavMeshBuildSettings settings, std::vector<std::string> namedAreas);
  ~BakedNavMesh();
  BakedNavMesh(const BakedNavMesh&) = delete;
  BakedNavMesh& operator=(const BakedNavMesh&) = delete;

  dtNavMesh& navMesh() const { return *m_NavMesh; }
  dtTileCache& tileCache() const { return *m_TileCache; }
  const NavMeshBuildSettings& settings() const { return m_Settings; }

  // Area index of a built-in or named area; -1 when absent.
  int GetAreaFromName(std::string_view name) const;
  int areaCount() const { return NavMeshAreas::kFirstNamed + static_cast<int>(m_NamedAreas.size()); }

  // Every polygon of every tile as triangles (the polygon fans), with their areas.
  NavMeshTriangulation CalculateTriangulation() const;

 private:
  friend class NavMeshBuilder;
  NavMeshBuildSettings m_Settings;
  std::vector<std::string> m_NamedAreas;
  std::unique_ptr<dtTileCacheAlloc> m_Alloc;
  std::unique_ptr<dtTileCacheCompressor> m_Compressor;
  std::unique_ptr<dtTileCacheMeshProcess> m_MeshProcess;
  dtNavMesh* m_NavMesh = nullptr;
  dtTileCache* m_TileCache = nullptr;
};

}  // namespace vg::engine
