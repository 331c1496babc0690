#pragma once
// The base of every virtual camera: a behaviour that computes a camera state each frame for the
// brain to write into the real camera. It carries the priority (the enabled camera of the highest
// priority is live; the most recently enabled one wins a tie), the follow and look-at targets,
// the state of the last update and the hooks a derived rig fills:
//
//   class MyRig : public LensrigVirtualCameraBase {
//     void InternalUpdateCameraState(Vector3 worldUp, float deltaTime) override {
//       m_State = PullStateFromVirtualCamera(worldUp, m_Lens);
//       ... move m_State ...
//       InvokePostPipelineStageCallback(LensrigStage::Body, m_State, deltaTime);
//     }
//   };
//
// deltaTime < 0 asks for no damping (the camera snaps); the brain passes it for a camera whose
// previous state is not valid (just enabled, or forced to a position). Targets are kept weakly:
// a destroyed target node resolves to none. The rig's registries live in LensrigCore.

#include <cstdint>
#include <vector>

#include "engine/camerarig/CameraState.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Scenode.h"

namespace vg::engine {

class LensrigExtension;

// The stages of a virtual camera's pipeline, in the order they run (a body that applies after
// the aim runs right after it).
enum class LensrigStage { Body = 0, Aim = 1, Noise = 2, Finalize = 3 };
inline constexpr int kLensrigStageCount = 4;

class LensrigVirtualCameraBase : public Behaviour {
 public:
  int Priority() const { return m_Priority; }
  void SetPriority(int priority);

  // The resolved targets: none when unset or destroyed.
  virtual Scenode* Follow() const { return m_Follow.Get(); }
  virtual void SetFollow(Scenode* target) { m_Follow = Ref<Scenode>(target); }
  virtual Scenode* LookAt() const { return m_LookAt.Get(); }
  virtual void SetLookAt(Scenode* target) { m_LookAt = Ref<Scenode>(target); }

  // The state of the last update.
  virtual const CameraState& State() const { return m_State; }
  // False until the first update after enabling or a forced position: the next update snaps.
  bool PreviousStateIsValid() const { return m_PreviousStateIsValid; }
  void SetPreviousStateIsValid(bool valid) { m_PreviousStateIsValid = valid; }

  // Live in some brain: the brain's active camera or part of its blend or override.
  bool IsLive() const;

  // The longest damping any stage or extension may apply (seconds).
  virtual float GetMaxDampTime() const;

  // A target jumped by `delta`; damping must not smooth the jump.
  virtual void OnTargetObjectWarped(Scenode* target, Vector3 delta);
  // Puts the camera at this pose now: the node, the state and whatever damping remembers.
  virtual void ForceCameraPosition(Vector3 position, Quaternion rotation);

  // Computes m_State for this frame. Called by the brain (through UpdateCameraState).
  virtual void InternalUpdateCameraState(Vector3 worldUp, float deltaTime) = 0;
  // The brain's entry: runs InternalUpdateCameraState with the reset convention applied and
  // marks the previous state valid.
  void UpdateCameraState(Vector3 worldUp, float deltaTime);
  // The camera became live; `from` is the camera that was live (may be null).
  virtual void OnTransitionFromCamera(LensrigVirtualCameraBase* from, Vector3 worldUp, float deltaTime) {}

  // The order the camera was last enabled in (larger is later); 0 while disabled.
  std::uint64_t EnableSerial() const { return m_EnableSerial; }

  // The blend hints this camera applies when it blends in.
  BlendHint m_Transitions = BlendHint::None;

 protected:
  LensrigVirtualCameraBase() = default;

  // A derived camera that overrides these calls them first: they join and leave the rig.
  void OnEnable() override;
  void OnDisable() override;

  // A state from the node's pose and the given lens, with this up and the look-at point of the
  // look-at target (a virtual camera target gives its final position).
  CameraState PullStateFromVirtualCamera(Vector3 worldUp, const LensSettings& lens) const;
  // Keeps `state` as this update's and moves the node with it: to its raw position when the
  // camera follows a target, to its raw orientation when it looks at one.
  void CommitState(const CameraState& state);
  // Runs the enabled extensions' callbacks after a stage.
  void InvokePostPipelineStageCallback(LensrigStage stage, CameraState& state, float deltaTime);

  CameraState m_State;

 private:
  int m_Priority = 10;
  Ref<Scenode> m_Follow;
  Ref<Scenode> m_LookAt;
  bool m_PreviousStateIsValid = false;
  std::uint64_t m_EnableSerial = 0;
  std::int64_t m_LateUpdateFrame = -1;  // the frame of the last late-update round's update
  mutable bool m_LoggedNoBrain = false;  // FindPotentialTargetBrain said so already
  template <class F>
  void ForEachExtension(F&& call) const;

  mutable std::vector<LensrigExtension*> m_ExtensionScratch;  // reused by each callback round
  mutable bool m_InExtensionCall = false;

  friend class LensrigCore;
};

}  // namespace vg::engine
