#pragma once
// A marker (an arrow, a highlight, a badge) inside a scroll view that stays on the item of one
// data index of a virtualised list while that item is shown, and waits at the start or the end
// edge of the view while it is scrolled out (the item does not exist then). The marker's anchored
// position stays inside the bounds computed from the view rectangle and the marker's own size,
// so it never leaves the view.

#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"
#include "engine/object/Object.h"
#include "engine/ui/UIBehaviour.h"

namespace vg::engine {
class RectTransform;
class ScrollRect;
}  // namespace vg::engine

namespace vg::ui {

class UIWrapDataContent;
class UIWrapItem;
void RegisterListFollowTypes();

class UIWrapItemFollow : public engine::UIBehaviour {
 public:
  int FollowIndex() const { return m_FollowIndex; }
  void SetFollowIndex(int index) { m_FollowIndex = index; }
  // The scroll view, the view rectangle and the data source are set and FollowIndex is not negative.
  bool IsValid() const;

  engine::ScrollRect* scrollRect() const;
  void SetScrollRect(engine::ScrollRect* scroll);
  engine::RectTransform* viewRect() const;
  void SetViewRect(engine::RectTransform* view);
  UIWrapDataContent* wrapDataContent() const;
  void SetWrapDataContent(UIWrapDataContent* source);
  // The range of the marker's anchored position: (x min, x max, y min, y max).
  engine::Vector4 xyBounds() const { return m_XYBounds; }

  // Computes the bounds again (only while valid).
  void UpdateScrollRectSize();
  // Moves the marker onto the followed item, or to the edge it waits at (only while valid).
  void UpdateScrollRectChanged();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  friend void RegisterListFollowTypes();

  // It follows every frame.
  bool ReceivesFrameCalls() const override { return true; }

  void Listen(bool on);
  void OnScrollValueChanged(engine::Vector2) { UpdateScrollRectChanged(); }
  void OnItemGenerated(UIWrapItem*) { UpdateScrollRectSize(); }
  bool ScrollsHorizontally() const;
  bool ScrollsVertically() const;

  engine::Ref<engine::ScrollRect> m_ScrollRect;
  engine::Ref<engine::RectTransform> m_ViewRect;
  engine::Ref<UIWrapDataContent> m_WrapDataContent;
  engine::Ref<engine::RectTransform> m_RectTransform;
  engine::Vector4 m_XYBounds{0, 0, 0, 0};
  int m_FollowIndex = 0;
  // What Listen subscribed to, so that a change of either unsubscribes the right one.
  engine::Ref<engine::ScrollRect> m_ListenedScroll;
  engine::Ref<UIWrapDataContent> m_ListenedSource;
  bool m_Listening = false;
};

}  // namespace vg::ui
