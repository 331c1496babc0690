#pragma once
// The roll and zoom input of the strategy rig's transposer: a two-finger twist turns the heading,
// a pinch zooms, the mouse wheel zooms and a middle-button drag turns heading and elevation.
//
// Each transposer update calls Evaluate once; the axis values 3, 4 and 5 are then the heading,
// elevation and zoom input of this frame (in degrees or units before the axes' gains).
//
//   With the default gains a +15 degree twist turns the heading 15 degrees, spreading the
//   fingers by 10 pixels moves the camera 10 units closer and one wheel step 20 units closer.

#include <array>

#include "engine/camerarig/AxisState.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "worldrender/cameras/LensrigRTSFrameStateUtility.h"

namespace vg::engine {
class LensrigComponentBase;
}

namespace vg::worldrender {

class LensrigRTSRollInputProvider final : public engine::IInputAxisProvider {
 public:
  LensrigRTSRollInputProvider();

  float m_RollThreshold = 2.0f;
  // Wheel steps times this is the zoom input.
  float m_MouseScrollMult = 2.0f;

  // Reads this frame's input for `pipeline` (the transposer asking); true when roll or zoom
  // input by the user is present.
  bool Evaluate(engine::LensrigComponentBase* pipeline);
  // 3, 4, 5: heading, elevation and zoom input; anything else 0.
  float GetAxisValue(int axis) override;
  // Two or more touches were down at the last evaluation.
  bool GetIsZooming() const { return m_isZooming; }
  LensrigInputType CurrentInput() const { return m_CurrentInput; }
  engine::Vector3 RollDelta() const { return m_RollDelta; }

 private:
  // Reads the touches into state and the raw input x (heading), y (elevation), z (zoom).
  FramePressState ReadTouches(engine::Vector3& input);
  FramePressState ReadMouse(engine::Vector3& input);

  LensrigInputType m_CurrentInput = LensrigInputType::None;
  std::array<int, 2> m_FingerIds{-1, -1};
  std::array<engine::Vector2, 2> m_Pointers{};
  engine::Vector3 m_RollDelta = engine::Vector3::zero;
  LensrigRTSFrameStateUtility::TouchValidation m_TouchValidation;
  bool m_isZooming = false;
};

}  // namespace vg::worldrender
