#pragma once
// A physics ray cast for scripts, with its hit information as a further result.

#include "engine/math/Ray.h"
#include "engine/physics/Physics.h"
#include "scripting/binding/LuaCall.h"

namespace vg::scripting {

class PhysiceUtility {
 public:
  // Whether the ray hit something within maxDistance (unlimited when absent) on the layers of
  // layerMask (the default ray-cast layers when absent); `hitInfo` receives the hit.
  static bool RaycastWithHitInfo(const engine::Ray& ray, engine::RaycastHit& hitInfo, Opt<float> maxDistance,
                                 Opt<int> layerMask);
};

}  // namespace vg::scripting
