/*
 * Decides whether a drag may move the strategy camera, by following one press from touch-down to
 * release. IsMovable drives it: a press raycasts for a pickable and remembers it, later calls turn
 * the press into a drag or a hold, and the release commits a tap through SetIsClickDown. The pick
 * outlives the press, and the camera is held only while the current press began on the picked
 * object.
 */
#include "worldrender/cameras/LensrigRTSPickableProvider.h"

#include "engine/camerarig/LensrigBrain.h"
#include "engine/camerarig/LensrigCore.h"
#include "engine/loop/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scenode.h"
#include "worldrender/cameras/LensrigRTSFreeLook.h"

namespace vg::worldrender {

LensrigRTSFreeLook* LensrigRTSPickableProvider::vcam() {
  if (!m_Vcam.IsAlive()) m_Vcam = engine::Ref<engine::Object>(GetComponent<LensrigRTSFreeLook>());
  return static_cast<LensrigRTSFreeLook*>(m_Vcam.Get());
}

bool LensrigRTSPickableProvider::IsMoved(engine::Vector2 position) const {
  // Measured from the position of the previous IsMovable call, not from the press, so a slow drift
  // below the threshold per call does not add up to a drag.
  return (position - m_CachedPosition).sqrMagnitude() > m_DragThreshold;
}

void LensrigRTSPickableProvider::SetIsClickDown(bool down) {
  if (down) {
    m_IsClickDown = true;
    m_ClickTime = engine::Time::unscaledTime();
    return;
  }
  m_IsClickDown = false;
  // A tap picks what it pressed; a tap on empty ground clears the pick.
  if (!m_Dragging) m_Current = m_ClickTarget;
  // Cleared only after the pick has been taken from it; a drag leaves the earlier pick in place.
  m_ClickTarget = nullptr;
  m_Dragging = false;
}

LensrigRTSPickable* LensrigRTSPickableProvider::PickTarget(engine::Vector2 position) {
  LensrigRTSFreeLook* rig = vcam();
  engine::LensrigCore* core = engine::LensrigCore::Find();
  engine::LensrigBrain* brain = rig != nullptr && core != nullptr ? core->FindPotentialTargetBrain(rig) : nullptr;
  engine::Camera* camera = brain != nullptr ? brain->OutputCamera() : nullptr;
  if (camera == nullptr) return nullptr;
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(camera->ScreenPointToRay(engine::Vector3(position.x, position.y, 0.0f)), hit)) {
    return nullptr;
  }
  engine::Scenode* over = hit.node();
  return over != nullptr ? over->GetComponent<LensrigRTSPickable>() : nullptr;
}

bool LensrigRTSPickableProvider::IsMovable(FramePressState state, engine::Vector2 position) {
  if (engine::HasAnyFlag(state, FramePressState::Pressed)) {
    SetIsClickDown(true);
    m_ClickTarget = engine::Ref<LensrigRTSPickable>(PickTarget(position));
    // Set here so that the press frame itself measures no movement, however far the pointer is
    // from the last touch.
    m_CachedPosition = position;
  }
  if (engine::HasAnyFlag(state, FramePressState::Released)) {
    SetIsClickDown(false);
  } else if (m_IsClickDown && !m_Dragging) {
    if (IsMoved(position)) {
      m_Dragging = true;
    } else if (!m_Current.IsAlive() && engine::Time::unscaledTime() - m_ClickTime > m_HoldTime) {
      m_Current = m_ClickTarget;  // picked by holding
    }
  }
  m_CachedPosition = position;
  LensrigRTSPickable* picked = current();
  const bool movable = picked == nullptr || m_ClickTarget.Get() != picked;
  if (LensrigRTSFreeLook* rig = vcam()) rig->InputProvider().m_Scrolling = !movable;
  return movable;
}

}  // namespace vg::worldrender
