#pragma once
// A pickable object of the map (and of the island mode): the scripts put one on each marker
// with a collider, and a map click lists the enabled receivers under the pointer, one per uid.
// At most one per node. It is found through its node's collider: a receiver on a node without
// one is never picked (no collider is added for it, since the shape is the scene's choice).

#include <cstdint>

#include "engine/scene/Behaviour.h"

namespace vg::worldmap {

class MapRaycastReceiver final : public engine::Behaviour {
 public:
  std::int64_t Uid = 0;
  int Type = 0;

  // Stores both, enables the receiver and the node's box collider when they are disabled.
  void SetUidAndType(std::int64_t uid, int type);

 protected:
  bool ReceivesFrameCalls() const override { return false; }
};

void RegisterMapRaycastReceiverType();

}  // namespace vg::worldmap
