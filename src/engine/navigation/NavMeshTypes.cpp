/*
 * Names the built-in areas and appends triangles and quads to a bake source, keeping its vertex,
 * index and area lists in step.
 */
#include "engine/navigation/NavMeshTypes.h"

namespace vg::engine {

// Returns an empty string, not null, for other areas, so callers can compare directly.
const char* NavMeshAreas::BuiltInName(int area) {
  switch (area) {
    case kWalkable: return "Walkable";
    case kNotWalkable: return "Not Walkable";
    case kJump: return "Jump";
    default: return "";
  }
}

void NavMeshBuildSource::AddTriangle(Vector3 a, Vector3 b, Vector3 c, int area) {
  // Taken before the insert, so it indexes the first new vertex.
  const int base = static_cast<int>(vertices.size());
  vertices.insert(vertices.end(), {a, b, c});
  indices.insert(indices.end(), {base, base + 1, base + 2});
  triangleAreas.push_back(area);
}

void NavMeshBuildSource::AddQuad(float minX, float minZ, float maxX, float maxZ, float y, int area) {
  const int base = static_cast<int>(vertices.size());
  vertices.insert(vertices.end(), {Vector3(minX, y, minZ), Vector3(minX, y, maxZ),
                                   Vector3(maxX, y, maxZ), Vector3(maxX, y, minZ)});
  // Both triangles face up when min is below max, and each gets its own area entry.
  indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  triangleAreas.insert(triangleAreas.end(), {area, area});
}

}  // namespace vg::engine
