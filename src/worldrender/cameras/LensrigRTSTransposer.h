#pragma once
// The body of the strategy rig's pipeline: places the camera round the follow target (normally
// the rig's look-point dummy) at a zoom distance, a heading (roll X, degrees round world up;
// positive turns the camera towards +x) and an elevation (roll Y, degrees). At heading 0 and
// elevation t the camera sits at (0, sin t, cos t) * zoom from the target. Its axes take their
// input from LensrigRTSRollInputProvider (indices 3, 4, 5); recentering brings all three to
// m_RecenteringValues (x heading, y elevation, z zoom), the heading the short way round.
//
//   auto* transposer = rig->GetLensrigComponent<LensrigRTSTransposer>();
//   transposer->DoRecentering(0, 45, 50);     // heading 0, elevation 45, 50 units away
//   transposer->m_ZoomAxis.Value = 30;        // or set a value at once

#include <memory>

#include "engine/camerarig/AxisState.h"
#include "engine/camerarig/LensrigComponentBase.h"
#include "worldrender/cameras/LensrigRTSRollInputProvider.h"

namespace vg::worldrender {

class LensrigRTSTransposer : public engine::LensrigComponentBase {
 public:
  // The roll gain that EnableRotation-style switches restore.
  static constexpr float kRollAxisSpeed = 10.0f;

  LensrigRTSTransposer();

  engine::AxisState m_ZoomAxis;
  engine::AxisState m_RollXAxis;
  engine::AxisState m_RollYAxis;
  engine::Recentering m_ZoomAxisRecentering{true, 0.0f, 0.2f};
  engine::Recentering m_RollXAxisRecentering{true, 0.0f, 0.2f};
  engine::Recentering m_RollYAxisRecentering{true, 0.0f, 0.2f};
  // Recentering targets: x heading, y elevation, z zoom.
  engine::Vector3 m_RecenteringValues = engine::Vector3::zero;

  engine::LensrigStage Stage() const override { return engine::LensrigStage::Body; }
  bool IsValid() const override;
  void MutateCameraState(engine::CameraState& state, float deltaTime) override;
  void ForceCameraPosition(engine::Vector3 position, engine::Quaternion rotation) override;
  // The rig is driven by the user.
  bool RequiresUserInput() const { return true; }

  bool Recentering() const { return m_Recentering; }
  void DoRecentering(float rollX, float rollY, float zoom);
  void RecenterNow();
  void CancelRecentering();

  void setRollXAndYAxisSpeedToZero();
  void setRollXAndYAxisSpeedInitValue();
  // Replaces the zoom gain, remembering the old one for BackZoomAxisSpeed.
  void SetZoomAxisSpeed(float value);
  void BackZoomAxisSpeed();
  void SetZoomRecenteringTime(float value) { m_ZoomAxisRecentering.m_RecenteringTime = value; }
  float GetZoomRecenteringTime() const { return m_ZoomAxisRecentering.m_RecenteringTime; }
  // With a positive time the zoom coasts after a pinch or wheel step and slows over that time.
  void SetZoomDecalTime(float value) { m_ZoomAxis.m_DecelTime = value; }
  bool GetIsZooming() const { return m_InputProvider->GetIsZooming(); }

  // Connects the three axes to the input provider (a provider component on the rig's node
  // takes its place when there is one).
  void UpdateInputAxisProvider();
  LensrigRTSRollInputProvider& InputProvider() { return *m_InputProvider; }

  // Where the camera sits relative to the target for these angles and distance.
  static engine::Vector3 OffsetFor(float rollX, float rollY, float zoom);

 protected:
  void OnEnable() override;

 private:
  std::shared_ptr<LensrigRTSRollInputProvider> m_InputProvider;
  bool m_Recentering = false;
  float m_oldZoomSpeed = 10.0f;
};

}  // namespace vg::worldrender
