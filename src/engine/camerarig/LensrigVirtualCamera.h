#pragma once
// The standard virtual camera: a lens and a pipeline of components by stage. The components sit
// on the pipeline owner, a hidden child node named "lensrig" carrying the LensrigPipeline marker,
// made on first use; the camera caches them by stage and rebuilds the cache when told
// (InvalidateComponentPipeline) or when the hierarchy changed. One component per stage: adding a
// second one of a stage replaces the first.
//
// Each update: the state is pulled from the node and m_Lens; every valid component's pre-pipeline
// step runs; then Body (unless it applies after the aim), Aim, the late Body, Noise and Finalize,
// each followed by the extensions' post-stage callback. The node then takes the state's raw
// position when a follow target is set and its raw orientation when a look-at target is set.
//
//   auto* vcam = node->AddComponent<LensrigVirtualCamera>();
//   vcam->SetFollow(player);
//   vcam->AddLensrigComponent<LensrigTransposer>()->m_FollowOffset = {0, 5, -10};
//   vcam->AddLensrigComponent<LensrigHardLookAt>();

#include <array>
#include <string_view>
#include <vector>

#include "engine/camerarig/LensrigComponentBase.h"

namespace vg::engine {

class LensrigVirtualCamera : public LensrigVirtualCameraBase {
 public:
  LensSettings m_Lens;

  // The component of this stage in the pipeline; null when there is none.
  LensrigComponentBase* GetLensrigComponent(LensrigStage stage);
  template <class T>
  T* GetLensrigComponent() {
    for (int i = 0; i < kLensrigStageCount; ++i) {
      if (auto* found = dynamic_cast<T*>(GetLensrigComponent(static_cast<LensrigStage>(i)))) return found;
    }
    return nullptr;
  }
  // As GetLensrigComponent<T>, for callers that cannot go on without it: null with a log line
  // naming the camera and the caller when the pipeline lacks it.
  template <class T>
  T* RequireLensrigComponent(std::string_view caller) {
    T* found = GetLensrigComponent<T>();
    if (found == nullptr) LogMissingComponent(caller);
    return found;
  }
  // Adds T to the pipeline owner, replacing the component of its stage.
  template <class T>
  T* AddLensrigComponent() {
    Scenode* owner = GetComponentOwner();
    if (owner == nullptr) return nullptr;
    T* added = owner->AddComponent<T>();
    ReplaceStage(added);
    return added;
  }
  // The pipeline owner (made when missing); null only when the camera has no node.
  Scenode* GetComponentOwner();
  void InvalidateComponentPipeline() { m_PipelineValid = false; }

  float GetMaxDampTime() const override;
  void OnTargetObjectWarped(Scenode* target, Vector3 delta) override;
  void ForceCameraPosition(Vector3 position, Quaternion rotation) override;
  void InternalUpdateCameraState(Vector3 worldUp, float deltaTime) override;

 private:
  void ReplaceStage(LensrigComponentBase* added);
  void LogMissingComponent(std::string_view caller) const;
  void EnsurePipeline();
  LensrigComponentBase* At(LensrigStage stage) const { return m_Stages[static_cast<int>(stage)].Get(); }
  void RunStage(LensrigStage stage, CameraState& state, float deltaTime);

  std::array<Ref<LensrigComponentBase>, kLensrigStageCount> m_Stages;
  Ref<Scenode> m_Owner;
  bool m_PipelineValid = false;
  std::uint64_t m_PipelineGeneration = 0;
  std::vector<LensrigComponentBase*> m_Scratch;
};

}  // namespace vg::engine
