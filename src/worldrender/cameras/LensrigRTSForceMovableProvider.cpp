/*
 * Follows a press until it becomes a drag and answers whether the camera may move or roll.
 * IsMovable carries the state from call to call: a press records its position, later calls compare
 * against it, and a release clears the state. The query for draggable UI is one function pointer
 * shared by all providers.
 */
#include "worldrender/cameras/LensrigRTSForceMovableProvider.h"

#include "engine/input/Input.h"
#include "worldrender/cameras/LensrigRTSFreeLook.h"

namespace vg::worldrender {

namespace {
// Installed once by the camera facade; a function, not per-runtime state.
LensrigRTSForceMovableProvider::PointerOverDraggableQuery g_PointerOverDraggable = nullptr;
}  // namespace

void LensrigRTSForceMovableProvider::SetPointerOverDraggableQuery(PointerOverDraggableQuery query) {
  g_PointerOverDraggable = query;
}

LensrigRTSForceMovableProvider::PointerOverDraggableQuery LensrigRTSForceMovableProvider::GetPointerOverDraggableQuery() {
  return g_PointerOverDraggable;
}

bool LensrigRTSForceMovableProvider::PointerOverDraggable() {
  return g_PointerOverDraggable != nullptr && g_PointerOverDraggable(true);
}

bool LensrigRTSForceMovableProvider::dragging() const { return m_Dragging || engine::Input::touchCount() > 1; }

LensrigRTSFreeLook* LensrigRTSForceMovableProvider::vcam() {
  if (!m_Vcam.IsAlive()) m_Vcam = engine::Ref<engine::Object>(GetComponent<LensrigRTSFreeLook>());
  // The cast holds because m_Vcam is only ever filled from the lookup above.
  return static_cast<LensrigRTSFreeLook*>(m_Vcam.Get());
}

bool LensrigRTSForceMovableProvider::IsMoved(engine::Vector2 position) const {
  // Both sides are squared: a threshold of 25 needs a move of more than 5 pixels.
  return (position - m_CachedPosition).sqrMagnitude() > m_DragThreshold;
}

bool LensrigRTSForceMovableProvider::IsMovable(FramePressState state, engine::Vector2 position) {
  if (engine::HasAnyFlag(state, FramePressState::Pressed)) {
    // Reset before the early return, so a press on UI does not keep an earlier drag alive.
    m_Dragging = false;
    // The touch belongs to the UI element under it.
    if (PointerOverDraggable()) return false;
    m_Clicked = true;
    m_CachedPosition = position;
  }
  // Tested after the press, so a call carrying both flags ends with neither a click nor a drag.
  if (engine::HasAnyFlag(state, FramePressState::Released)) {
    m_Clicked = false;
    // Several touches never start a drag here; dragging() reports them from the touch count
    // instead.
    m_Dragging = false;
  } else if (m_Clicked && !m_Dragging && engine::Input::touchCount() <= 1 && IsMoved(position)) {
    m_Dragging = true;
  }
  if (LensrigRTSFreeLook* rig = vcam()) rig->InputProvider().m_Scrolling = !m_Movable;
  return m_Movable;
}

bool LensrigRTSForceMovableProvider::IsRollable(FramePressState) { return !PointerOverDraggable(); }

}  // namespace vg::worldrender
