#pragma once
// Enlarges a mesh on screens wider than its design ratio: when it starts, a screen of W x H
// pixels wider than originalWidth / originalHeight scales the node's local scale (captured then)
// by max(W / originalWidth, H / originalHeight); otherwise the captured scale stays.

#include "engine/scene/Behaviour.h"

namespace vg::worldrender {

class MeshRadioFitter final : public engine::Behaviour {
 public:
  float originalWidth = 1152;
  float originalHeight = 1920;
  float originScaleX = 1;
  float originScaleY = 1;
  float originScaleZ = 1;

 protected:
  void Start() override;
};

}  // namespace vg::worldrender
