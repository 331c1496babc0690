#pragma once
// A component next to the strategy rig that decides, frame by frame, whether the pointer may
// drag the camera (LensrigRTSForceMovableProvider, LensrigRTSPickableProvider). The move input
// provider asks it with the frame's press state and the pointer position.

#include "engine/math/Vector2.h"
#include "worldrender/cameras/LensrigRTSFrameStateUtility.h"

namespace vg::worldrender {

class ILensrigRTSMovableProvider {
 public:
  virtual ~ILensrigRTSMovableProvider() = default;
  virtual bool IsMovable(FramePressState state, engine::Vector2 position) = 0;
  virtual void SetClicked(bool clicked) = 0;
};

}  // namespace vg::worldrender
