#pragma once
// The home base's strategy camera as the home base, the scripts and the rig's own movable
// provider drive it. It sits on the node of a LensrigRTSFreeLook whose pipeline holds a
// LensrigRTSTransposer (and usually a LensrigRTSForceMovableProvider beside it), turns requests
// (move there, zoom to, tween to) into axis assignments or recenterings of the rig, tells its
// listeners after every rig update when the output camera moved or turned, and fires one-shot
// completion callbacks when a recentering ends.
//
//   CameraController2* home = CameraController2::Instance();   // null without an enabled one
//   home->MoveTo({10, 0, 20}, /*isAnim*/ true, [] { ... arrived ... });
//   home->ZoomTo(50, false, [] { ... at the next rig update ... });
//   home->onTranslationChanged().Add(...);
//
// Callbacks are one-shot: a slot is cleared before its callback runs, a newer request replaces
// a pending one unfired, and a callback that throws is logged at error level and dropped. The
// enabled controllers, the per-frame answer of IsPointerOverUIDraggable and the ForceMovable
// switch belong to the running runtime. Main thread only.

#include <functional>
#include <optional>
#include <vector>

#include "engine/base/Delegate.h"
#include "engine/camerarig/LensrigBrain.h"
#include "engine/camerarig/LensrigVirtualCameraBase.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "engine/scene/Behaviour.h"
#include "worldrender/cameras/LensrigRTSForceMovableProvider.h"
#include "worldrender/cameras/LensrigRTSFreeLook.h"
#include "worldrender/cameras/LensrigRTSTransposer.h"

namespace vg::worldrender {

class CameraController2 final : public engine::Behaviour {
 public:
  using Callback = std::function<void()>;

  // The enabled controller (on an active node) whose rig has the highest priority; the
  // earlier-enabled one wins a tie. Null when none qualifies.
  static CameraController2* Instance();
  // While set, IsPointerOverUIDraggable answers false: the camera may always be dragged.
  static bool ForceMovable();
  static void SetForceMovable(bool value);
  // Whether the pointer (the first touch, else the mouse) is over a UI element that handles
  // drags, asked of the UI raycasters under an input module that offers the pointer queries
  // (false under any other). Unless `force`, the first answer of a frame is kept for the frame.
  static bool IsPointerOverUIDraggable(bool force);

  // The rig on this node, resolved on first use with its transposer and force-movable provider;
  // the values found then are the home pose (SetInitPosition and the moves that reset the rolls).
  LensrigRTSFreeLook* vcam();
  // The output camera of the brain that renders the rig (the engine's main camera without one).
  engine::Camera* mainCamera();
  engine::LensrigBrain* brain() const { return m_Brain.Get(); }
  // The virtual camera on the scene node "LensrigFreeLook" (found once, then kept).
  engine::LensrigVirtualCameraBase* GetHomeSceneCameraFreeLook();

  // ---- movement (positions are look points on the ground plane) ----
  void MoveTo(engine::Vector3 position, bool isAnim, Callback callback);
  void MoveTo(engine::Vector3 position, float zoom, Callback callback);
  void MoveTo(engine::Vector3 position, float rollX, float rollY, float zoom);
  void MoveAndZoomTo(engine::Vector3 position, float zoom, float blendTime, Callback callback);
  void ZoomTo(float zoom, bool isAnim, Callback callback);
  void TweenTo(engine::Vector3 position, float rollX, float rollY, float zoom, Callback callback);
  void SetInitPosition(bool isAnim);
  void ResetMovement();
  void ForceCameraPosition(engine::Vector3 pos, engine::Quaternion rot);
  engine::Vector3 GetTargetPosition(engine::Vector3 pos, engine::Quaternion rot);
  engine::Vector3 GetCameraPostion();
  void FollowToTargetTrans(engine::Scenode* trans, bool isWeakFollow);
  void CloseFollowToTargetTrans();

  // ---- zoom and tuning ----
  float GetZoom();
  void SetZoomParams(int curValue, int minValue, int maxValue);
  void SetZoomRange(int minValue, int maxValue);
  void SetZoomMinValue(int value);
  void SetZoomMaxValue(int value);
  float GetZoomMinValue();
  float GetZoomMaxValue();
  void EnableRotation(bool enable);
  void SetTransposerSpeedToZero();
  void SetTransposerSpeedToInitValue();
  void SetTransposerZoomAxisSpeed(float value);
  void SetTransposerBackZoomAxisSpeed();
  void SetTransposerZoomRecenteringTime(float value);
  float GetTransposerZoomRecenteringTime();
  void SetAxisRecenteringTime(float value);
  void GetAxisRecenteringTime(float& x, float& y, float& z);
  void SetTransposerZoomDecalTime(float value);
  void SetTransposerMoveSpeed(float value);
  void SetTransposerMoveDecalTime(float value);
  // The height of the look point (the rig's Y axis), not a roll of the transposer.
  float GetCurrentRollY();
  float GetInitRollX() const { return m_InitRollX; }
  float GetInitRollY() const { return m_InitRollY; }
  void StopCurrentZoomRecentering() {}
  void SetLensrigIsEnable(bool isEnable);
  void SetCameraBounds(std::vector<engine::Vector2> bounds);
  void SetMovable(bool movable, bool isStopMove);
  bool IsDragging();
  bool IsReceiveInteraction();

  // Raised after a rig update that moved (turned) the output camera.
  engine::Event<>& onTranslationChanged() { return m_OnTranslationChanged; }
  engine::Event<>& onRotationChanged() { return m_OnRotationChanged; }

  // The pending callbacks (for diagnostics and tests).
  bool HasMoveCallback() const { return static_cast<bool>(m_MoveRecenteringCallback); }
  bool HasZoomCallback() const { return static_cast<bool>(m_ZoomRecenteringCallback); }
  bool HasMoveAndZoomCallback() const { return static_cast<bool>(m_MoveAndZoomRecenteringCallBack); }

  // Empties the state kept without a runtime (the process reset).
  static void ClearStateWithoutRuntime();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  bool ReceivesFrameCalls() const override { return false; }

 private:
  enum class Slot { Move, Zoom, MoveAndZoom };

  // After every brain update: the pose notifications, then the callbacks whose recentering ended.
  void CameraUpdated(engine::LensrigBrain* brain);
  // Empties the slot, then runs what it held.
  void Fire(Slot slot);
  // Runs a callback guarded: a failure is logged with the slot's text and goes no further.
  void Invoke(Slot slot, const Callback& callback);
  Callback& SlotOf(Slot slot);
  // The transposer; null with one warning per controller naming the caller when there is none.
  LensrigRTSTransposer* RequireTransposer(const char* caller);
  // Applies `change` to the transposer, or reads it (0 without one); both warn as above.
  template <class F>
  void ChangeTransposer(const char* caller, F&& change);
  template <class F>
  float ReadTransposer(const char* caller, F&& read);
  void RecenterTransposer(float rollX, float rollY, float zoom);
  void UpdateBrainNow();
  // A move without animation: the glide is cancelled, the look point set, the rolls (and the
  // zoom, when given) back to the home pose, and the brain updated at once.
  void Jump(LensrigRTSFreeLook& rig, engine::Vector3 position, std::optional<float> zoom, const char* caller);

  engine::Ref<LensrigRTSFreeLook> m_FreeLook;
  engine::Ref<LensrigRTSTransposer> m_Transposer;
  engine::Ref<LensrigRTSForceMovableProvider> m_MovableProvider;
  bool m_Resolved = false;
  bool m_WarnedNoTransposer = false;
  engine::Vector3 m_InitPos{0, 0, 0};
  engine::Quaternion initRotation = engine::Quaternion::identity;
  float m_InitZoom = 0.0f;
  float m_InitRollX = 0.0f;
  float m_InitRollY = 0.0f;
  engine::Vector3 m_tagetPos{0, 0, 0};
  Callback m_MoveRecenteringCallback;
  Callback m_ZoomRecenteringCallback;
  Callback m_MoveAndZoomRecenteringCallBack;
  engine::Ref<engine::LensrigBrain> m_Brain;
  engine::Ref<engine::Camera> m_MainCamera;
  engine::Vector3 m_LastPosition{0, 0, 0};
  engine::Quaternion m_LastRotation = engine::Quaternion::identity;
  engine::Event<> m_OnTranslationChanged;
  engine::Event<> m_OnRotationChanged;
  engine::Ref<engine::LensrigVirtualCameraBase> m_HomeSceneFreeLook;
};

// Registers CameraController2 for scene files and scripts, and its process reset.
void RegisterCameraControllerTypes();

}  // namespace vg::worldrender
