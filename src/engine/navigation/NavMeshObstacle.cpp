/*
 * Registers the obstacle with the current navigation world when it wakes, whether or not it carves
 * yet, and works out the world box to carve.
 */
#include "engine/navigation/NavMeshObstacle.h"

#include <algorithm>
#include <cmath>

#include "engine/navigation/NavMeshWorld.h"
#include "engine/scene/Scenode.h"

namespace vg::engine {

void NavMeshObstacle::Awake() { NavMeshWorld::Current().AddObstacle(*this); }

void NavMeshObstacle::WorldBounds(Vector3& min, Vector3& max) const {
  min = max = Vector3();
  if (node() == nullptr) return;
  const Vector3 half(std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f, std::fabs(size.z) * 0.5f);
  // Transforms all eight corners, since rotation can make any of them extreme: a unit cube turned
  // 45 degrees about y spans about 1.41 in x and z.
  for (int c = 0; c < 8; ++c) {
    const Vector3 local(center.x + (c & 1 ? half.x : -half.x), center.y + (c & 2 ? half.y : -half.y),
                        center.z + (c & 4 ? half.z : -half.z));
    const Vector3 world = node()->TransformPoint(local);
    // The first corner seeds both bounds; otherwise the world origin would be included.
    if (c == 0) {
      min = max = world;
    } else {
      min = Vector3::Min(min, world);
      max = Vector3::Max(max, world);
    }
  }
}

}  // namespace vg::engine
