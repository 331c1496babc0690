#pragma once
// A baked navigation mesh seen from above: pixels over walkable triangles grey, over the
// "Water" area blue, off the mesh black; a path's corners red with yellow segments between
// them. Row 0 is the low z edge of the drawn rectangle.

#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/navigation/NavMeshTypes.h"
#include "engine/object/Object.h"
#include "engine/render/Texture2D.h"

namespace vg::tools {

struct NavMeshView {
  engine::Vector2 min;  // (x, z) of the rectangle drawn
  engine::Vector2 max;
  int pixelsPerUnit = 2;
};

engine::Ref<engine::Texture2D> DrawNavMesh(const engine::NavMeshTriangulation& mesh, int waterArea,
                                           const std::vector<engine::Vector3>& corners, const NavMeshView& view);

// Bakes the shared navigation fixture into the running runtime and returns the view of it with
// a path from (2, 0, 8) round the wall to (26, 0, 8) on the water.
NavMeshView BakeNavMeshFixture(std::vector<engine::Vector3>& corners);

}  // namespace vg::tools
