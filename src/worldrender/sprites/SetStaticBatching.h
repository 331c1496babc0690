#pragma once
// When it starts, asks the engine to combine its node and the node's children for static
// batching (the render world keeps the request).

#include "engine/scene/Behaviour.h"

namespace vg::worldrender {

class SetStaticBatching final : public engine::Behaviour {
 protected:
  void Start() override;
};

}  // namespace vg::worldrender
