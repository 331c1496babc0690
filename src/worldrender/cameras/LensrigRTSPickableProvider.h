#pragma once
// A movable provider that picks objects: a tap on a node carrying LensrigRTSPickable picks it,
// a tap on anything else releases the pick, and holding still on a pickable node for m_HoldTime
// seconds picks it too. While something is picked a drag does not move the camera (dragging the
// picked object to a screen edge scrolls instead).

#include "engine/math/Vector2.h"
#include "engine/object/Object.h"
#include "engine/scene/Behaviour.h"
#include "worldrender/cameras/ILensrigRTSMovableProvider.h"
#include "worldrender/cameras/LensrigRTSPickable.h"

namespace vg::worldrender {

class LensrigRTSFreeLook;

class LensrigRTSPickableProvider : public engine::Behaviour, public ILensrigRTSMovableProvider {
 public:
  float m_HoldTime = 0.7f;
  // Squared pixels the pointer must move from its last position to start a drag.
  float m_DragThreshold = 0.1f;

  bool IsMovable(FramePressState state, engine::Vector2 position) override;
  void SetClicked(bool) override {}
  bool IsMoved(engine::Vector2 position) const;
  // The pickable on the node hit by the ray through the screen point, or null.
  LensrigRTSPickable* PickTarget(engine::Vector2 position);

  bool isClickDown() const { return m_IsClickDown; }
  // Down records the (unscaled) time; up picks what was pressed unless the touch dragged.
  void SetIsClickDown(bool down);
  LensrigRTSPickable* current() const { return m_Current.Get(); }
  void SetCurrent(LensrigRTSPickable* pickable) { m_Current = engine::Ref<LensrigRTSPickable>(pickable); }
  LensrigRTSFreeLook* vcam();

 protected:
  bool ReceivesFrameCalls() const override { return false; }

 private:
  engine::Ref<engine::Object> m_Vcam;
  bool m_IsClickDown = false;
  float m_ClickTime = 0.0f;
  engine::Ref<LensrigRTSPickable> m_ClickTarget;
  bool m_Dragging = false;
  engine::Vector2 m_CachedPosition{0, 0};
  engine::Ref<LensrigRTSPickable> m_Current;
};

}  // namespace vg::worldrender
