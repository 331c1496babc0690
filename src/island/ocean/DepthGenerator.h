#pragma once
// Publishes a prepared water-depth tile and the square it covers, centred on the component's
// node, so the sea shader can colour shallow water: "_WaterDepthTile" and "_WaterDepthParams"
// (lower corner x, z, then the side twice).

#include "engine/render/Texture.h"
#include "engine/scene/Behaviour.h"

namespace vg::island {

class DepthGenerator final : public engine::Behaviour {
 public:
  int size() const { return m_Size; }
  int resolution() const { return m_Resolution; }

  int m_Size = 250;
  engine::Ref<engine::Texture> m_DepthTile;
  // Kept with the component for the tool that bakes the tile; nothing reads them at run time.
  int m_Resolution = 1024;
  int m_LayerMask = -1;

 protected:
  void OnEnable() override;
  bool ReceivesFrameCalls() const override { return false; }
};

}  // namespace vg::island
