#pragma once
// The plane camera: an ordinary perspective camera moved over a horizontal ground plane, for
// scenes without the strategy rig. It sits on the camera's node and reads the input itself:
//   - one finger (or the left button) grabs the ground and pans, keeping its speed as a glide
//     that slows by the settings' `damp` per second after release; a press stops the glide;
//   - two fingers pinch to zoom along the view axis (tilting between `minAnglar` and
//     `maxAnglar`) and twist around the screen centre (at most 5 degrees a frame); the wheel
//     zooms, the middle button twists 5 degrees a frame;
//   - the ground point on the view axis is kept inside the settings' limit polygon;
//   - in follow mode it keeps a target (or a point) on the view axis; in the edge mode a finger
//     resting near a screen edge scrolls.
// Touches that begin in the bottom 15 % of the screen, or on a UI element that handles drags
// (asked of the input module, see engine/ui/IPointerTargetQueries.h), never reach the camera.
//
//   controller->SettingOptions = {near, far};       // settings assets; the second is the first used
//   controller->TryRefreshSetting(0);                // switch, re-recording the initial pose
//   controller->AddCameraPosChangeFunc(...);         // each time the camera crosses a whole unit
//   controller->EnterFollowMode(target, "CLOSE_FOLLOW");   // ends at that bus message
//
// The settings index starts at 1 when there are two entries or more, else at 0 (logged); with no
// settings the controller stays where it is (an error, once). A pointer ray that misses the ground
// (the camera at or above the horizon) skips that step for the frame. `Instance` and `Enabled`
// belong to the running runtime. Main thread only.

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Delegate.h"
#include "engine/math/Plane.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/object/Object.h"
#include "engine/render/Camera.h"
#include "engine/scene/Behaviour.h"
#include "engine/tween/Tween.h"
#include "worldrender/cameras/CameraMoveType.h"
#include "worldrender/cameras/CameraSettingData.h"

namespace vg::engine {
class IPointerTargetQueries;
}

namespace vg::worldrender {

class CameraController final : public engine::Behaviour {
 public:
  using Callback = std::function<void()>;

  // Touches below this viewport height are ignored.
  static constexpr float kBottomDeadZone = 0.15f;
  // The most a two-finger twist turns the camera in one frame, and the middle button's turn.
  static constexpr float kMaxTwistDegrees = 5.0f;
  static constexpr float kAnimTime = 0.3f;

  // The first controller created in this runtime (null once it is destroyed).
  static CameraController* Instance();
  // When false no controller updates and no move request moves the camera.
  static bool Enabled();
  static void SetEnabled(bool value);

  // ---- settings ----
  std::vector<engine::Ref<CameraSettingData>> SettingOptions;
  // Resource paths of settings assets, loaded into SettingOptions on the first frame when that
  // list is still empty (the scene file's way of naming them).
  std::vector<std::string> m_SettingOptionPaths;
  CameraSettingData* SettingData() const { return m_SettingData.Get(); }
  int curSettingIndex() const { return m_CurSettingIndex; }
  void TryRefreshSetting(int index);
  void ApplySetting();
  void UpdateRay();
  void UpdateAndSaveLimitData();

  // ---- tuning ----
  float ScreenMarginValue = 0.1f;
  int ScreenSpeedValue = 10;
  engine::Vector3 initVector{-5, 7, -5};
  engine::Vector3 initRotation{45, 45, 0};

  // ---- movement requests ----
  void setTransPosition(engine::Vector3 pos, bool isAnim, Callback callback);
  void SetInitPosition(bool isAnim, float animTime);
  void MoveToTargetPos(engine::Vector3 targetPos, bool isAnim, Callback callback);
  void MoveCameraToTargetLength(float length, bool isAnim);
  bool CheckAndMoveToTargetDistance(float toDistance, bool isMustToDistance, bool isAnim);
  float RotateCamera(float distance);
  void ZoomCamera(float offset, float speed, engine::Vector2 inputPosition);
  void RotateAroundWithCenter(float deltaAngle);
  void RotateAround(engine::Vector3 point, engine::Vector3 axis, float angle);
  void TweenToTargetAndLength(engine::Vector3 targetPos, float length, float duration);
  void TweenToTarget(engine::Vector3 targetPos, float length, float duration);
  void TweenToTargetPosAndRotationInitRotation(engine::Vector3 targetPos, engine::Vector3 rotation, float length,
                                               float duration);
  void TweenToTargetPosAndRotation(engine::Vector3 cameraPosition, engine::Vector3 rotation, float duration);
  void TweenToLength(float length, float duration, Callback callback);
  void TweenBack();
  void ResetCameraHeight();
  bool StopTween();
  void BeforeMove();
  void ResetCameraSpeed();

  // ---- modes ----
  void EnterFollowMode(engine::Vector3 targetPos, const std::string& exitEventName);
  void EnterFollowMode(engine::Scenode* target, const std::string& exitEventName);
  void EnterFollowMode(const std::string& exitEventName);
  void ExitFollowMode();
  void SetCameraNormalType();
  void SetCameraScreenMarginDragType();
  CameraMoveType MoveType() const { return m_CameraMoveType; }
  void SetRotateAroundIsEnable(bool isEnable) { m_RotateAroundIsEnable = isEnable; }

  // ---- callbacks (no arguments; each runs guarded) ----
  void CameraPosChangeFunc(engine::Delegate<void()> callback);
  void CameraRotationChangeFunc(engine::Delegate<void()> callback);
  void AddCameraPosChangeFunc(engine::Delegate<void()> callback);
  void AddCameraRotationChangeFunc(engine::Delegate<void()> callback);

  // ---- queries ----
  engine::Camera* Camera();
  engine::Vector3 MoveStartLandPosition() const { return m_MoveStartLandPosition; }
  engine::Vector3 CurrLandPosition() const { return m_CurrLandPosition; }
  // A pan or a zoom under way.
  bool CameraIsMove() const { return m_CameraIsMove || m_CameraIsZoom; }
  // True when the pan velocity is zero.
  bool CameraIsSlideing() const { return m_Speed == engine::Vector3::zero; }
  bool IsMoved() const { return m_IsMoved; }
  bool GetCameraIsMoved() const { return m_IsMoved; }
  bool IsCanMove() const { return m_IsCanMove; }
  engine::Vector3 Speed() const { return m_Speed; }
  // The current event system's input module when it answers the pointer queries; null otherwise.
  engine::IPointerTargetQueries* InputModule();
  engine::Quaternion getRegistInitQuaternion() const { return engine::Quaternion::Euler(registInitRotation); }
  engine::Vector3 registInitPos() const { return m_RegistInitPos; }
  float GetMarginLengthByIndex(int i) const;
  int CheckCameraZoomDistance(float distance) const;
  std::vector<engine::Ray> GetCameraFourHornRay();
  engine::Vector3 GetMouseInputPoistion();
  engine::Vector3 ScreenPositionToPlanePosition(engine::Vector2 pos);
  engine::Vector3 GetLandIntersectionByRay(const engine::Ray& ray) const;
  float GetCameraForwardToLandDistance();
  engine::Ray GetCameraForwardRay();
  float GetCurrLandAngle(float distance) const;
  const std::vector<engine::Vector2>& LimitPosition() const { return m_LimitPosition; }
  void SetLimitPosition(std::vector<engine::Vector2> points) { m_LimitPosition = std::move(points); }
  const std::vector<engine::Ray>& LimitRay() const { return m_LimitRay; }

  // Empties the state kept without a runtime (the process reset).
  static void ClearStateWithoutRuntime();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  enum class PanStep { Start, Drag };

  bool HasSettings() const { return m_SettingData.Get() != nullptr; }
  const CameraSettingFields& Settings() const;
  // The ground point where a ray meets the plane; false when it misses (parallel or behind).
  bool RaycastLand(const engine::Ray& ray, float& enter) const;
  engine::Ray ScreenRay(engine::Vector2 screen);

  void NormalStep();
  void TouchHandling();
  void MouseHandling();
  void BeginPan(engine::Vector2 screen, int fingerId);
  void DragTo(engine::Vector2 screen);
  void Inertia();
  void EdgeStep();
  void FollowStep();
  void LimitCheck();
  bool PointerOverDraggable(int pointerId, bool withId);
  void RegisterFollowExit(const std::string& exitEventName);
  void NotifyRotation();
  // Tweens the position to `end`, moving through setTransPosition on every step.
  void TweenPositionStepwise(engine::Vector3 end, float duration, Callback callback);

  engine::Ref<engine::Camera> m_Cam;
  engine::Ref<CameraSettingData> m_SettingData;
  int m_CurSettingIndex = 0;
  bool m_WarnedNoSettings = false;

  std::vector<engine::Vector2> m_LimitPosition;
  std::vector<engine::Ray> m_LimitRay;
  engine::Plane m_Land{engine::Vector3::up, engine::Vector3::zero};

  bool m_IsMoveView = false;
  bool m_CameraIsMove = false;
  bool m_CameraIsZoom = false;
  bool m_IsMoved = false;
  bool m_IsCanMove = false;
  bool m_ZoomActive = false;
  engine::Vector3 m_MoveStartLandPosition{0, 0, 0};
  engine::Vector3 m_CurrLandPosition{0, 0, 0};
  float m_StartLength = 0.0f;
  engine::Vector3 m_ScreenCenterPos{0, 0, 0};
  engine::Vector3 m_Speed{0, 0, 0};
  int m_PanFingerId = -1;
  engine::Vector2 m_LastZoomPositions1{0, 0};
  engine::Vector2 m_LastZoomPositions2{0, 0};
  float m_lastMouseX = 0.0f;
  bool m_RotateAroundIsEnable = true;
  CameraMoveType m_CameraMoveType = CameraMoveType::Normal;

  engine::Vector3 m_RegistInitPos{0, 0, 0};
  engine::Vector3 registInitRotation{0, 0, 0};
  int m_currGridPointX = 0;
  int m_currGridPointY = 0;
  int m_currGridPointZ = 0;
  engine::Event<> m_cameraPosChangeFunc;
  engine::Event<> m_cameraRotationChangeFunc;
  engine::Tween m_MoveTween;
  engine::Tween m_RotateTween;
  engine::Tween m_LengthTween;
  engine::Vector3 m_FollowTarPos{0, 0, 0};
  engine::Ref<engine::Scenode> m_FollowTarget;
  engine::Vector3 prePos{0, 0, 0};
};

// Registers the plane camera, its settings asset and the field-of-view adaptors and swirl path
// beside it for scene files and scripts, and its process reset.
void RegisterPlaneCameraTypes();

}  // namespace vg::worldrender
