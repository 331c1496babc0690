#pragma once
// An extension that makes its virtual camera feel the runtime's camera-shake impulses: after the
// chosen pipeline stage (noise by default) it asks the impulse manager what is felt at the
// camera's corrected position on its channels and adds it, scaled by m_Gain, as a correction of
// position and orientation. The raw pose stays untouched, so followers and dampings never see
// the shake.

#include "engine/camerarig/LensrigExtension.h"

namespace vg::engine {

class LensrigImpulseListener final : public LensrigExtension {
 public:
  LensrigStage m_ApplyAfter = LensrigStage::Noise;
  int m_ChannelMask = 1;
  float m_Gain = 1.0f;
  // False: every impulse is felt at full strength wherever the camera is.
  bool m_UseDistanceFalloff = true;

  void PostPipelineStageCallback(LensrigVirtualCameraBase& vcam, LensrigStage stage, CameraState& state,
                                 float deltaTime) override;

 protected:
  bool ReceivesFrameCalls() const override { return false; }
};

}  // namespace vg::engine
