#pragma once
// A free-look virtual camera: it orbits its follow target on three horizontal circles (top,
// middle, bottom: a height above the target and a radius each) and looks at its look-at target
// with the hard look-at aim.
//
// Two input axes place it: m_XAxis is the orbit angle in degrees round the world up (wrapping
// from 180 to -180; 0 puts the camera on the target's -Z side, like a follow offset of
// (0, height, -radius)), m_YAxis runs from 0 (the bottom orbit) through 0.5 (the middle one) to 1
// (the top one), blending height and radius linearly between the two orbits it lies between.
// Each axis has its recentering (X back to 0, Y back to 0.5). The axes integrate exactly over the
// frame time and the pose is a function of the axes and the targets, so any frame rate ends at
// the same pose.
//
//   auto* rig = node->AddComponent<LensrigFreeLook>();
//   rig->SetFollow(player); rig->SetLookAt(player);
//   rig->m_XAxis.m_InputAxisValue = 1;          // turn at m_XAxis.m_MaxSpeed degrees a second
//   rig->m_YAxisRecentering.m_enabled = true;   // back to the middle orbit after the wait
//
// Extensions on the node hear the stages as on any virtual camera (body and aim are the
// rig's own; noise and finalize only call the extensions).

#include <array>

#include "engine/camerarig/AxisState.h"
#include "engine/camerarig/LensrigVirtualCameraBase.h"

namespace vg::engine {

class LensrigFreeLook : public LensrigVirtualCameraBase {
 public:
  struct Orbit {
    float m_Height = 0.0f;
    float m_Radius = 0.0f;
  };
  enum OrbitIndex { Top = 0, Middle = 1, Bottom = 2 };
  static constexpr float kXRecenterTarget = 0.0f;
  static constexpr float kYRecenterTarget = 0.5f;

  LensrigFreeLook();

  LensSettings m_Lens;
  AxisState m_XAxis;
  Recentering m_XAxisRecentering;
  AxisState m_YAxis;
  Recentering m_YAxisRecentering;
  std::array<Orbit, 3> m_Orbits;

  // The height and radius at a Y value (clamped to 0..1).
  Orbit OrbitAt(float y) const;
  // Where the camera stands for the axes' present values; the node's position without a follow target.
  Vector3 GetTargetCameraPosition(Vector3 worldUp) const;

  // Both axes start recentering now / stop (their recentering velocity is reset).
  void RecenterNow();
  void CancelRecentering();

  void InternalUpdateCameraState(Vector3 worldUp, float deltaTime) override;

 protected:
  void OnEnable() override;
};

}  // namespace vg::engine
