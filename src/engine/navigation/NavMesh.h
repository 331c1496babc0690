#pragma once
// The script-facing face of the runtime's navigation mesh (NavMeshWorld):
//   NavMeshHit hit;
//   if (NavMesh::SamplePosition(p, hit, 2.0f, NavMesh::AllAreas)) { ... hit.position ... }
//   NavMeshPath path;
//   NavMesh::CalculatePath(from, to, NavMesh::AllAreas, path);  // path.status(), path.corners()
// Everything answers "nothing" before a mesh is added and for non-finite input.

#include <string_view>

#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/NavMeshTypes.h"

namespace vg::engine {

class NavMesh {
 public:
  static constexpr int AllAreas = NavMeshAreas::kAllAreas;

  // The nearest mesh point within maxDistance (a box of half size maxDistance, then the
  // distance itself), over the areas of areaMask.
  static bool SamplePosition(Vector3 position, NavMeshHit& hit, float maxDistance, int areaMask);
  // A path between two points on the mesh: true with corners when complete or partial (the goal
  // unreachable, or more polygons or corners than the buffers hold); false and PathInvalid when
  // either end is off the mesh or no path starts.
  static bool CalculatePath(Vector3 from, Vector3 to, int areaMask, NavMeshPath& path);
  static int GetAreaFromName(std::string_view name);
  static NavMeshTriangulation CalculateTriangulation();

  // Makes the data's baked mesh the runtime's mesh (false when it has none).
  static bool AddNavMeshData(const NavMeshData& data);
  static void RemoveAllNavMeshData();
};

}  // namespace vg::engine
