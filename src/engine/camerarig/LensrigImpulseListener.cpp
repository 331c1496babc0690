/*
 * Samples the active impulses at the camera after one chosen stage and adds the result to the
 * state as corrections.
 */
#include "engine/camerarig/LensrigImpulseListener.h"

#include "engine/camerarig/LensrigImpulseManager.h"

namespace vg::engine {

void LensrigImpulseListener::PostPipelineStageCallback(LensrigVirtualCameraBase&, LensrigStage stage,
                                                       CameraState& state, float) {
  if (stage != m_ApplyAfter || m_Gain == 0.0f) return;
  LensrigImpulseManager* impulses = LensrigImpulseManager::Find();
  if (impulses == nullptr) return;
  Vector3 offset;
  Quaternion rotation = Quaternion::identity;
  // The corrected position includes what earlier corrections added, so falloff is measured from
  // where the camera really stands.
  if (!impulses->GetImpulseAt(state.CorrectedPosition(), m_UseDistanceFalloff, m_ChannelMask, offset, rotation)) {
    return;
  }
  state.AddCorrection(offset * m_Gain);
  // Unclamped, so a gain above 1 amplifies: at 2 a roll of 3 degrees becomes 6.
  state.AddCorrection(Quaternion::SlerpUnclamped(Quaternion::identity, rotation, m_Gain));
}

}  // namespace vg::engine
