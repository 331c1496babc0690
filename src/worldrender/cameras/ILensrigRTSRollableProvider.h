#pragma once
// A component next to the strategy rig that decides whether the roll and zoom gestures may turn
// the camera this frame (the roll input provider asks it with the frame's press state).

#include "worldrender/cameras/LensrigRTSFrameStateUtility.h"

namespace vg::worldrender {

class ILensrigRTSRollableProvider {
 public:
  virtual ~ILensrigRTSRollableProvider() = default;
  virtual bool IsRollable(FramePressState state) = 0;
};

}  // namespace vg::worldrender
