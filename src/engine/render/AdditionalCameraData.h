#pragma once
// The pipeline's own settings of one camera, kept on the camera's node beside it: whether the
// camera runs the post-processing passes. The render phase hands the switch to the passes
// (CameraData::postProcessEnabled); a camera without this component renders without them.

#include "engine/scene/Component.h"

namespace vg::engine {

class AdditionalCameraData final : public Component {
 public:
  bool renderPostProcessing() const { return m_RenderPostProcessing; }
  void SetRenderPostProcessing(bool value) { m_RenderPostProcessing = value; }

 private:
  friend void RegisterRenderTypes();
  bool m_RenderPostProcessing = false;
};

}  // namespace vg::engine
