#pragma once
// A scroll view: content moved inside a viewport by dragging and by the scroll wheel.
//
// Dragging moves the content with the pointer; past the content's edge an elastic view
// stretches (rubber band) and a clamped one stops. After the drag the content keeps its
// velocity, decaying by decelerationRate per second (inertia), and an elastic view springs
// back over `elasticity` seconds (SmoothDamp). All of it runs in LateUpdate on unscaled time.
// normalizedPosition is (0, 0) at the bottom-left end of the content and (1, 1) at the top
// right; onValueChanged reports it whenever the content, the viewport or their sizes move.
// Subclasses may replace the drag, scroll and per-frame steps (all virtual).
//
// Scroll bars: while the view is enabled, a horizontal or vertical bar shows the visible share
// of the content as its size and the normalised position as its value, and moving the bar
// scrolls the content. AutoHide deactivates a bar's node while the content fits the view.

#include <string>

#include "engine/base/Delegate.h"
#include "engine/math/Vector2.h"
#include "engine/object/Object.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/UIBehaviour.h"

namespace vg::engine {

class RectTransform;
class Scrollbar;

class ScrollRect : public UIBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IEndDragHandler,
                   public IDragHandler,
                   public IScrollHandler {
 public:
  enum class MovementType : int { Unrestricted = 0, Elastic = 1, Clamped = 2 };
  enum class ScrollbarVisibility : int { Permanent = 0, AutoHide = 1 };

  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  float scrollSensitivity = 1.0f;

  RectTransform* content() const;
  void SetContent(RectTransform* content);
  // The viewport, or this node's own rectangle without one.
  RectTransform* viewRect() const;
  void SetViewport(RectTransform* viewport);
  Scrollbar* horizontalScrollbar() const;
  void SetHorizontalScrollbar(Scrollbar* scrollbar) { SetScrollbar(0, scrollbar); }
  Scrollbar* verticalScrollbar() const;
  void SetVerticalScrollbar(Scrollbar* scrollbar) { SetScrollbar(1, scrollbar); }
  ScrollbarVisibility horizontalScrollbarVisibility = ScrollbarVisibility::Permanent;
  ScrollbarVisibility verticalScrollbarVisibility = ScrollbarVisibility::Permanent;

  Vector2 velocity() const { return m_Velocity; }
  void SetVelocity(Vector2 velocity) { m_Velocity = velocity; }
  void StopMovement() { m_Velocity = Vector2::zero; }
  bool isDragging() const { return m_Dragging; }

  Vector2 normalizedPosition();
  void SetNormalizedPosition(Vector2 value);
  float horizontalNormalizedPosition();
  float verticalNormalizedPosition();
  void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
  void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }

  void OnInitializePotentialDrag(PointerEventData& eventData) override;
  void OnBeginDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnScroll(PointerEventData& eventData) override;
  void LateUpdate() override;
  void OnEnable() override;
  void OnDisable() override;

  Event<Vector2> onValueChanged;

  // The pull of an elastic view: how far content that is `overStretching` past its edge moves.
  static float RubberDelta(float overStretching, float viewSize);

 protected:
  bool ReceivesFrameCalls() const override { return true; }

  struct Bounds2 {
    Vector2 min{0, 0};
    Vector2 max{0, 0};
    Vector2 size() const { return max - min; }
    Vector2 center() const { return (min + max) * 0.5f; }
    bool operator==(const Bounds2& o) const { return min.ExactlyEquals(o.min) && max.ExactlyEquals(o.max); }
  };

  virtual void SetContentAnchoredPosition(Vector2 position);
  virtual void SetNormalizedPosition(float value, int axis);
  void UpdateBounds();
  // Bar sizes and values from the bounds; `offset` is how far the content is out of the view.
  void UpdateScrollbars(Vector2 offset);
  void UpdateScrollbarVisibility();
  // How far the content must move (after moving by `delta`) to be back inside the view.
  Vector2 CalculateOffset(Vector2 delta) const;

  Bounds2 m_ContentBounds;
  Bounds2 m_ViewBounds;
  Vector2 m_Velocity{0, 0};
  bool m_Dragging = false;
  bool m_Scrolling = false;
  Vector2 m_PointerStartLocalCursor{0, 0};
  Vector2 m_ContentStartPosition{0, 0};

 private:
  friend void RegisterUiTypes();
  void ResolvePaths();
  Bounds2 GetBounds() const;
  void UpdatePrevData();
  void SetScrollbar(int axis, Scrollbar* scrollbar);
  void Listen(int axis, bool on);

  struct BarLink {
    Ref<Scrollbar> bar;
    bool listening = false;
  };
  BarLink m_Bars[2];
  // From data: the bars' nodes below the view.
  std::string m_HorizontalScrollbarPath;
  std::string m_VerticalScrollbarPath;

  Ref<RectTransform> m_Content;
  Ref<RectTransform> m_Viewport;
  std::string m_ContentPath;
  std::string m_ViewportPath;
  Vector2 m_PrevPosition{0, 0};
  Bounds2 m_PrevContentBounds;
  Bounds2 m_PrevViewBounds;
  bool m_HasPrev = false;
};

}  // namespace vg::engine
