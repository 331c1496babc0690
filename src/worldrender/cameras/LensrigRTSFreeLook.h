#pragma once
// The virtual camera of the home-base strategy view: it looks at a point on a ground plane.
//
// The look point is the three axes m_XAxis, m_YAxis, m_ZAxis (world coordinates). A hidden root
// node "LensrigRTSDummy" stands at the look point and is the follow and look-at target when no
// explicit target is set. The move input provider (InputProvider) turns drags into direct
// displacements of the look point and edge scrolling into axis input, and clamps the look point
// to its bounds polygon; the pipeline (a hidden child carrying the pipeline marker, with a
// LensrigRTSTransposer body and the hard look-at aim added at enabling when missing) places and
// turns the camera. Animated moves are recenterings of the three axes; with m_AutoSlideBack a
// drag released outside the polygon is followed by an eased slide back onto its boundary.
//
// Each brain update runs, in order: the culling check (a main camera that draws nothing stops
// the update), the base state, the recentering step, the move input, the slide-back or the drag
// or the axis update, the final clamp, the dummy, the pipeline and blend hint, the transform and
// the previous-state flag.
//
//   auto* rig = node->AddComponent<LensrigRTSFreeLook>();
//   rig->InputProvider().SetBoundsPoints({{-50, -50}, {-50, 50}, {50, 50}, {50, -50}});
//   rig->DoRecentering({10, 0, 20});   // glide the look point there

#include <memory>
#include <vector>

#include "engine/camerarig/AxisState.h"
#include "engine/camerarig/LensrigComponentBase.h"
#include "engine/camerarig/LensrigVirtualCameraBase.h"
#include "engine/math/AnimationCurve.h"
#include "worldrender/cameras/LensrigRTSMoveInputProvider.h"

namespace vg::worldrender {

class LensrigRTSFreeLook : public engine::LensrigVirtualCameraBase {
 public:
  static constexpr const char* kDummyName = "LensrigRTSDummy";
  static constexpr const char* kPipelineOwnerName = "lensrig";
  // Optional hooks replacing how the pipeline child is made (given the rig and a name, returns
  // the child) and destroyed (given the child).
  using CreatePipelineFn = engine::Scenode* (*)(LensrigRTSFreeLook& rig, const char* name);
  using DestroyPipelineFn = void (*)(engine::Scenode* owner);
  static CreatePipelineFn CreatePipelineOverride;
  static DestroyPipelineFn DestroyPipelineOverride;

  LensrigRTSFreeLook();
  ~LensrigRTSFreeLook() override;

  engine::LensSettings m_Lens;
  // Moved into m_Transitions (and cleared) by Validate when set.
  engine::BlendHint m_LegacyBlendHint = engine::BlendHint::None;
  engine::AxisState m_XAxis;
  engine::AxisState m_YAxis;
  engine::AxisState m_ZAxis;
  engine::Recentering m_XAxisRecentering{true, 0.0f, 0.2f};
  engine::Recentering m_YAxisRecentering{true, 0.0f, 0.2f};
  engine::Recentering m_ZAxisRecentering{true, 0.0f, 0.2f};
  // While recentering, move and roll input are ignored.
  bool m_RecenteringBlock = false;
  // When set, the computed pose is not written to the rig's own transform.
  bool m_UserIsDragging = false;
  bool m_AutoSlideBack = false;
  float m_SlideBackDuration = 0.2f;
  engine::AnimationCurve m_SlideBackCurve;
  // How far outside the polygon the look point may go while auto slide-back is on.
  float m_OuterBoundaryOffset = 2.0f;
  float m_InnerBoundaryOffset = 0.5f;
  // The bounds polygon from scene data: given to the move input the first time the rig is
  // enabled (later bounds are set on the move input itself).
  std::vector<engine::Vector2> m_BoundsPoints;

  // The explicit target, or the dummy when none is set; setting either stores the one target.
  engine::Scenode* Follow() const override;
  void SetFollow(engine::Scenode* target) override;
  engine::Scenode* LookAt() const override;
  void SetLookAt(engine::Scenode* target) override;
  // The explicit target alone (none when the rig looks at its dummy).
  engine::Scenode* ExplicitTarget() const { return m_Target.Get(); }
  const engine::CameraState& State() const override { return m_State; }
  float GetMaxDampTime() const override;
  void OnTargetObjectWarped(engine::Scenode* target, engine::Vector3 delta) override;
  void ForceCameraPosition(engine::Vector3 position, engine::Quaternion rotation) override;
  void InternalUpdateCameraState(engine::Vector3 worldUp, float deltaTime) override;
  // The rig is driven by the user.
  bool RequiresUserInput() const { return true; }

  LensrigRTSMoveInputProvider& InputProvider() { return *m_InputProvider; }
  const LensrigRTSMoveInputProvider& InputProvider() const { return *m_InputProvider; }

  // The look point (X, Y, Z).
  engine::Vector3 LookPoint() const { return {m_XAxis.Value, m_YAxis.Value, m_ZAxis.Value}; }
  void SetLookPoint(engine::Vector3 point);
  // The three axes' speed and pending input to zero.
  void ResetAxes();

  bool IsWeakFollow() const { return m_IsWeakFollow; }
  void SetIsWeakFollow(bool weak) { m_IsWeakFollow = weak; }

  bool Recentering() const { return m_Recentering; }
  engine::Vector3 RecenteringPosition() const { return m_RecenteringPosition; }
  void DoRecentering(engine::Vector3 position);
  void RecenterNow();
  void CancelRecentering();
  void SetAxisRecenteringTime(float seconds);
  engine::Vector3 GetAxisRecenteringTime() const;

  void SetScrollMultiplier(float value) { m_InputProvider->SetScrollMultiplier(value); }
  void SetScrollMultiplierToInitValue() { m_InputProvider->SetScrollMultiplierToInitValue(); }

  // The ground point seen from this pose (along the rotation's forward).
  engine::Vector3 GetClosestDummyPosition(engine::Vector3 position, engine::Quaternion rotation);

  engine::LensrigComponentBase* GetLensrigComponent(engine::LensrigStage stage);
  template <class T>
  T* GetLensrigComponent() {
    for (engine::LensrigComponentBase* c : GetComponentPipeline()) {
      if (auto* found = dynamic_cast<T*>(c)) return found;
    }
    return nullptr;
  }
  // The pipeline components sorted by stage.
  const std::vector<engine::LensrigComponentBase*>& GetComponentPipeline();
  engine::Scenode* GetComponentOwner();
  // Adds T to the pipeline owner.
  template <class T>
  T* AddLensrigComponent() {
    engine::Scenode* owner = GetComponentOwner();
    if (owner == nullptr) return nullptr;
    T* added = owner->AddComponent<T>();
    InvalidateComponentPipeline();
    return added;
  }
  engine::Scenode* GetDummy();
  void InvalidateComponentPipeline();
  // Connects the move provider and the axes, projects the look point onto the ground plane and
  // places the dummy.
  void UpdateInputAxisProvider();

  bool IsSlidingBack() const { return m_IsSlidingBack; }
  float SlideBackProgress() const { return m_SlideBackProgress; }
  engine::Vector3 SlideBackTargetPosition() const { return m_SlideBackTargetPosition; }
  void StartSlideBack(engine::Vector3 startPosition);

  // Puts bad data right: the legacy blend hint, the axes and the recenterings.
  void Validate();
  // Destroys the pipeline and adds the default body and aim again.
  void ResetPipeline();

 protected:
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;
  void OnTransformChildrenChanged() override;

 private:
  void UpdateComponentPipeline();
  void UpdateDummy();
  void AddDefaultPipeline();
  void RunPipeline(engine::CameraState& state, float deltaTime);
  void RunStage(engine::LensrigStage stage, engine::CameraState& state, float deltaTime, std::size_t& next,
                engine::LensrigComponentBase*& heldBody);

  engine::Ref<engine::Scenode> m_Target;
  std::shared_ptr<LensrigRTSMoveInputProvider> m_InputProvider;
  engine::Ref<engine::Scenode> m_ComponentOwner;
  engine::Ref<engine::Scenode> m_Dummy;
  std::vector<engine::Ref<engine::LensrigComponentBase>> m_ComponentRefs;
  std::vector<engine::LensrigComponentBase*> m_ComponentPipeline;
  bool m_PipelineCached = false;
  engine::Vector3 m_RecenteringPosition = engine::Vector3::zero;
  bool m_Recentering = false;
  bool m_WasDragging = false;
  engine::Vector3 m_SlideBackStartPosition = engine::Vector3::zero;
  engine::Vector3 m_SlideBackTargetPosition = engine::Vector3::zero;
  float m_SlideBackProgress = 0.0f;
  bool m_IsSlidingBack = false;
  bool m_IsWeakFollow = false;
  bool m_SceneBoundsGiven = false;
  engine::Ref<engine::Scenode> mCachedLookAtTarget;
  engine::Ref<engine::LensrigVirtualCameraBase> mCachedLookAtTargetVcam;
};

}  // namespace vg::worldrender
