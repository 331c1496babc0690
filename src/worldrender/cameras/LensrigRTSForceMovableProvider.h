#pragma once
// The movable provider the home base uses: a script switch (`movable`) plus a check that the
// press did not land on a UI element that handles drags (that touch then belongs to the UI).
// While not movable, edge scrolling is switched on instead. It also answers whether roll input
// may turn the camera.
//
// The check for draggable UI under the pointer is asked through a query the camera facade
// installs (SetPointerOverDraggableQuery); without one nothing counts as draggable UI.

#include "engine/math/Vector2.h"
#include "engine/object/Object.h"
#include "engine/scene/Behaviour.h"
#include "worldrender/cameras/ILensrigRTSMovableProvider.h"
#include "worldrender/cameras/ILensrigRTSRollableProvider.h"

namespace vg::worldrender {

class LensrigRTSFreeLook;

class LensrigRTSForceMovableProvider : public engine::Behaviour,
                                       public ILensrigRTSMovableProvider,
                                       public ILensrigRTSRollableProvider {
 public:
  // Whether the pointer is over a UI element that handles drags; `force` skips any per-frame
  // caching of the answer.
  using PointerOverDraggableQuery = bool (*)(bool force);
  static void SetPointerOverDraggableQuery(PointerOverDraggableQuery query);
  static PointerOverDraggableQuery GetPointerOverDraggableQuery();

  // Squared pixels the pointer must move from the press before the touch counts as a drag.
  float m_DragThreshold = 0.1f;

  bool movable() const { return m_Movable; }
  void SetMovable(bool movable) { m_Movable = movable; }
  // A drag is running, or more than one touch is down.
  bool dragging() const;
  // The rig on this node (looked up on first use).
  LensrigRTSFreeLook* vcam();

  bool IsMovable(FramePressState state, engine::Vector2 position) override;
  void SetClicked(bool clicked) override { m_Clicked = clicked; }
  bool IsRollable(FramePressState state) override;
  bool IsMoved(engine::Vector2 position) const;

 protected:
  bool ReceivesFrameCalls() const override { return false; }

 private:
  static bool PointerOverDraggable();

  engine::Ref<engine::Object> m_Vcam;
  bool m_Clicked = false;
  engine::Vector2 m_CachedPosition{0, 0};
  bool m_Dragging = false;
  bool m_Movable = true;
};

}  // namespace vg::worldrender
