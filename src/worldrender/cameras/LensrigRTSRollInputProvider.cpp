/*
 * Turns two-finger gestures or the mouse into one heading, elevation and zoom displacement per
 * evaluation. Evaluate reads touches when there are some and the mouse otherwise, lets a rollable
 * provider on the rig's node veto the result, and stores what remains in m_RollDelta, from which
 * GetAxisValue serves the axes. m_CurrentInput carries a roll across frames: heading and elevation
 * pass only between a press and its release, while zoom passes without one.
 */
#include "worldrender/cameras/LensrigRTSRollInputProvider.h"

#include "engine/app/Screen.h"
#include "engine/input/Input.h"
#include "engine/loop/Application.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Scenode.h"
#include "worldrender/cameras/ILensrigRTSRollableProvider.h"
#include "worldrender/cameras/LensrigRTSFreeLook.h"
#include "worldrender/cameras/LensrigRTSTransposer.h"

namespace vg::worldrender {

using engine::Input;
using engine::Vector2;
using engine::Vector3;
using engine::operator|;

namespace {

// Degrees from `from` to `to`, positive counter-clockwise; 0 for a degenerate pair.
float SignedScreenAngle(Vector2 from, Vector2 to) {
  const float angle = Vector3::Angle(Vector3(from.x, from.y, 0.0f), Vector3(to.x, to.y, 0.0f));
  // The sign comes from the 2D cross product: from (1, 0) to (0, 1) it is 1, giving +90, and the
  // reverse pair gives -90.
  return from.x * to.y - from.y * to.x >= 0.0f ? angle : -angle;
}

// The gestures' raw units (degrees, pixels) scale by this before the axes' gains.
constexpr float kGestureScale = 0.1f;

}  // namespace

LensrigRTSRollInputProvider::LensrigRTSRollInputProvider()
    : m_TouchValidation([this](const engine::Touch& touch) {
        return touch.fingerId != m_FingerIds[0] && touch.fingerId != m_FingerIds[1];
      }) {}

FramePressState LensrigRTSRollInputProvider::ReadTouches(Vector3& input) {
  const int previousFirst = m_FingerIds[0];
  const int previousSecond = m_FingerIds[1];
  Vector2 first;
  const FramePressState firstState =
      LensrigRTSFrameStateUtility::GetTouchFrameState(m_FingerIds[0], first, &m_TouchValidation);
  if (Input::touchCount() < 2) {
    m_FingerIds[1] = -1;
    m_isZooming = false;
    // One finger cannot roll, so a roll in progress is reported as released and Evaluate ends it.
    return m_CurrentInput == LensrigInputType::Legacy ? FramePressState::Released : FramePressState::NotChanged;
  }
  m_isZooming = true;
  Vector2 second;
  const FramePressState secondState =
      LensrigRTSFrameStateUtility::GetTouchFrameState(m_FingerIds[1], second, &m_TouchValidation);
  FramePressState state = FramePressState::NotChanged;
  const bool pressed = engine::HasAnyFlag(firstState | secondState, FramePressState::Pressed);
  // A changed pair of fingers only records its positions, since comparing it with the old pair
  // would make heading and zoom jump.
  if (pressed || previousFirst != m_FingerIds[0] || previousSecond != m_FingerIds[1]) {
    if (m_CurrentInput == LensrigInputType::None) state = FramePressState::Pressed;
  } else {
    const Vector2 before = m_Pointers[1] - m_Pointers[0];
    const Vector2 now = second - first;
    // Fingers 100 pixels apart that spread to 110 give (110 - 100) * 0.1 = 1 of zoom input; a 15
    // degree twist gives 1.5 of heading input.
    input.z = (now.magnitude() - before.magnitude()) * kGestureScale;
    input.x = SignedScreenAngle(before, now) * kGestureScale;
    input.y = 0.0f;
  }
  m_Pointers = {first, second};
  if (engine::HasAnyFlag(secondState, FramePressState::Released)) m_FingerIds[1] = -1;
  return state;
}

FramePressState LensrigRTSRollInputProvider::ReadMouse(Vector3& input) {
  Vector2 position;
  const FramePressState state = LensrigRTSFrameStateUtility::GetMouseFrameState(2, position);
  // Read whether or not the button is down; Evaluate drops x and y unless a roll is in progress.
  input.x = Input::GetAxis("Mouse X");
  input.y = Input::GetAxis("Mouse Y");
  if (engine::Screen::safeArea().Contains(position)) input.z = Input::mouseScrollDelta().y * m_MouseScrollMult;
  m_isZooming = false;
  return state;
}

bool LensrigRTSRollInputProvider::Evaluate(engine::LensrigComponentBase* pipeline) {
  // Cleared before the first return, so a blocked evaluation leaves no old input for the axes.
  m_RollDelta = Vector3::zero;
  auto* transposer = dynamic_cast<LensrigRTSTransposer*>(pipeline);
  auto* rig = pipeline != nullptr ? dynamic_cast<LensrigRTSFreeLook*>(pipeline->VirtualCamera()) : nullptr;
  if (transposer != nullptr && transposer->Recentering() && rig != nullptr && rig->m_RecenteringBlock) return false;

  Vector3 input = Vector3::zero;
  const bool touching = Input::touchCount() > 0;
  const FramePressState state = touching ? ReadTouches(input) : ReadMouse(input);
  if (engine::HasAnyFlag(state, FramePressState::Pressed)) m_CurrentInput = LensrigInputType::Legacy;
  // The zoom (wheel or pinch) drives the zoom axis even without a roll in progress.
  m_RollDelta.z = input.z;

  if (engine::Application::isPlaying() && rig != nullptr && rig->node() != nullptr) {
    if (auto* rollable = rig->node()->GetComponent<ILensrigRTSRollableProvider>();
        rollable != nullptr && !rollable->IsRollable(state)) {
      m_CurrentInput = LensrigInputType::None;
      m_RollDelta.z = 0.0f;
      return false;
    }
  }
  if (m_CurrentInput == LensrigInputType::None) return false;
  // Ended before the copy below, so the mouse movement of the release frame still counts although
  // the result is then false.
  if (engine::HasAnyFlag(state, FramePressState::Released)) m_CurrentInput = LensrigInputType::None;
  m_RollDelta.x = input.x;
  m_RollDelta.y = input.y;
  return touching || m_CurrentInput != LensrigInputType::None;
}

float LensrigRTSRollInputProvider::GetAxisValue(int axis) {
  switch (axis) {
    case 3: return m_RollDelta.x;
    case 4: return m_RollDelta.y;
    case 5: return m_RollDelta.z;
    default: return 0.0f;
  }
}

}  // namespace vg::worldrender
