#pragma once
// A box that carves the navigation mesh while it is carving, enabled and on an active node: the
// box (center and size in the node's space, scaled and turned with it; carved as its world
// bounding box) is cut out of the tiles it touches before the crowd's next step. Moving the node
// re-carves.

#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"

namespace vg::engine {

class NavMeshObstacle final : public Behaviour {
 public:
  bool carving = false;
  Vector3 center{0, 0, 0};
  Vector3 size{1, 1, 1};

  // The world bounding box carved (from the node's current transform).
  void WorldBounds(Vector3& min, Vector3& max) const;
  bool WantsCarve() const { return carving && isActiveAndEnabled(); }

 protected:
  void Awake() override;
  bool ReceivesFrameCalls() const override { return false; }
};

}  // namespace vg::engine
