#pragma once
// One hit of a UI raycast: the node hit, the raycaster that found it and what orders hits.
// A result is valid while both its node and its raycaster live.

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/object/Object.h"

namespace vg::engine {

class BaseRaycaster;
class Scenode;

struct RaycastResult {
  Ref<Scenode> node;
  Ref<BaseRaycaster> module;
  float distance = 0;
  float index = 0;
  int depth = 0;
  int sortingLayer = 0;
  int sortingOrder = 0;
  Vector3 worldPosition{0, 0, 0};
  Vector3 worldNormal{0, 0, 0};
  Vector2 screenPosition{0, 0};
  int displayIndex = 0;

  bool isValid() const;
  void Clear() { *this = RaycastResult(); }
};

// Nearest first: raycasters by sort order and render order priority, then sorting layer,
// sorting order, depth within one root raycaster (higher first), distance (nearer first), and
// the order found.
bool RaycastComparer(const RaycastResult& lhs, const RaycastResult& rhs);

}  // namespace vg::engine
