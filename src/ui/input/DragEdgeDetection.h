#pragma once
// A rectangle dragged (one finger or the left mouse button) inside a viewport and clamped so
// that it never leaves it: content larger than the viewport keeps its top and left edges at the
// viewport's. The viewport is the set one, else the parent's rectangle, else the own one. Main
// thread.

#include "engine/math/Bounds.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/object/Object.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/UIBehaviour.h"

namespace vg::engine {
class RectTransform;
}  // namespace vg::engine

namespace vg::ui::KR::UISystem {

class DragEdgeDetection : public engine::UIBehaviour,
                          public engine::IInitializePotentialDragHandler,
                          public engine::IDragHandler,
                          public engine::IEndDragHandler {
 public:
  engine::Ref<engine::RectTransform> m_Viewport;

  engine::RectTransform* viewport() const { return m_Viewport.Get(); }
  void SetViewport(engine::RectTransform* viewport) { m_Viewport = viewport; }
  engine::RectTransform* rectTransform();
  // Resolved once and kept.
  engine::RectTransform* viewRect();

  // The own four world corners in the viewport's local space, as a box.
  engine::Bounds GetBounds();
  void UpdateBounds();
  // How far the content, moved by `delta`, must move back to stay inside the view.
  engine::Vector2 CalculateOffset(engine::Vector2 delta) const;

  void OnInitializePotentialDrag(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& eventData) override;

 private:
  engine::Ref<engine::RectTransform> m_ViewRect;
  engine::Ref<engine::RectTransform> m_RectTransform;
  engine::Vector2 m_PointerStartLocalCursor{0, 0};
  engine::Vector2 m_ContentStartPosition{0, 0};
  engine::Bounds m_ViewBounds;
  engine::Bounds m_ContentBounds;
  engine::Vector3 m_Corners[4];
};

}  // namespace vg::ui::KR::UISystem
