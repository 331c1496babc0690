/*
 * Forwards a ray cast to the engine, filling in defaults for absent optional arguments.
 */
#include "scripting/helpers/PhysiceUtility.h"

namespace vg::scripting {

bool PhysiceUtility::RaycastWithHitInfo(const engine::Ray& ray, engine::RaycastHit& hitInfo, Opt<float> maxDistance,
                                        Opt<int> layerMask) {
  // Clears what an earlier cast left in the caller's variable before the new one runs.
  hitInfo = engine::RaycastHit{};
  return engine::Physics::Raycast(ray, hitInfo, maxDistance.value ? *maxDistance.value : engine::Physics::kInfinity,
                                  layerMask.value ? *layerMask.value : engine::Physics::kDefaultRaycastLayers);
}

}  // namespace vg::scripting
