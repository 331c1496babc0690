#pragma once
// The navigation fixture shared by the engine's and the island's tests and the benchmark:
//   land   x 0..20, z 0..10 (walkable) with a wall box at x 9..11, z 5..10 (2 high)
//   water  x 20..30, z 0..10 (area "Water", joined to the land)
//   island x 33..40, z 0..10 (walkable, across a 3-unit gap: no path reaches it)
// Four tiles along x.

#include "engine/navigation/NavMeshTypes.h"

namespace vg::test {

inline engine::NavMeshBuildSource NavMeshFixtureSource() {
  engine::NavMeshBuildSource source;
  source.AddQuad(0, 0, 20, 10, 0);
  source.AddQuad(20, 0, 30, 10, 0, engine::NavMeshAreas::kFirstNamed);
  source.AddQuad(33, 0, 40, 10, 0);
  source.AddBox(engine::Vector3(10, 1, 7.5f), engine::Vector3(2, 2, 5));
  return source;
}

inline constexpr const char* kNavMeshFixtureWater = "Water";

}  // namespace vg::test
