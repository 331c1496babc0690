/*
 * Moves a marker onto one item of a list every frame and again at each scroll event. The setters,
 * Awake and each generated item recompute m_XYBounds, and UpdateScrollRectChanged clamps the
 * marker into these bounds or parks it on one of their edges. Listen keeps the subscriptions in
 * step with the current scroll view and source.
 */
#include "ui/lists/UIWrapItemFollow.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "core/pool/ListPool.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "ui/lists/UIWrapDataContent.h"

namespace vg::ui {

using engine::RectTransform;
using engine::ScrollRect;
using engine::Vector2;

bool UIWrapItemFollow::IsValid() const {
  return m_ScrollRect.Get() != nullptr && m_ViewRect.Get() != nullptr && m_WrapDataContent.Get() != nullptr &&
         m_FollowIndex >= 0;
}

ScrollRect* UIWrapItemFollow::scrollRect() const { return m_ScrollRect.Get(); }
RectTransform* UIWrapItemFollow::viewRect() const { return m_ViewRect.Get(); }
UIWrapDataContent* UIWrapItemFollow::wrapDataContent() const { return m_WrapDataContent.Get(); }

void UIWrapItemFollow::SetScrollRect(ScrollRect* scroll) {
  m_ScrollRect = engine::Ref<ScrollRect>(scroll);
  if (isActiveAndEnabled()) Listen(true);
  UpdateScrollRectSize();
}

void UIWrapItemFollow::SetViewRect(RectTransform* view) {
  m_ViewRect = engine::Ref<RectTransform>(view);
  if (isActiveAndEnabled()) Listen(true);
  UpdateScrollRectSize();
}

void UIWrapItemFollow::SetWrapDataContent(UIWrapDataContent* source) {
  m_WrapDataContent = engine::Ref<UIWrapDataContent>(source);
  if (isActiveAndEnabled()) Listen(true);
  UpdateScrollRectSize();
}

bool UIWrapItemFollow::ScrollsHorizontally() const {
  const ScrollRect* scroll = m_ScrollRect.Get();
  return scroll != nullptr && scroll->horizontal;
}

bool UIWrapItemFollow::ScrollsVertically() const {
  const ScrollRect* scroll = m_ScrollRect.Get();
  return scroll != nullptr && scroll->vertical;
}

void UIWrapItemFollow::Awake() {
  // The search starts at the parent, so a scroll view on the marker's own node is not taken.
  // m_RectTransform is set below before the bounds are computed, because UpdateScrollRectSize does
  // nothing without it.
  if (m_ScrollRect.Get() == nullptr && node() != nullptr) {
    if (engine::Scenode* parent = node()->parent()) m_ScrollRect = engine::Ref<ScrollRect>(parent->GetComponentInParent<ScrollRect>(true));
  }
  m_RectTransform = engine::Ref<RectTransform>(GetComponent<RectTransform>());
  UpdateScrollRectSize();
}

void UIWrapItemFollow::OnEnable() {
  if (IsValid()) Listen(true);
}

void UIWrapItemFollow::OnDisable() { Listen(false); }

void UIWrapItemFollow::Update() { UpdateScrollRectChanged(); }

void UIWrapItemFollow::Listen(bool on) {
  const auto onScroll = engine::Delegate<void(Vector2)>::Bind(*this, &UIWrapItemFollow::OnScrollValueChanged);
  const auto onItem = engine::Delegate<void(UIWrapItem*)>::Bind(*this, &UIWrapItemFollow::OnItemGenerated);
  // Old subscriptions go first whatever `on` says, so repeated calls never subscribe twice. The
  // setters have already replaced the references by now, hence the separately remembered ones.
  if (m_Listening) {
    if (ScrollRect* scroll = m_ListenedScroll.Get()) scroll->onValueChanged.Remove(onScroll);
    if (UIWrapDataContent* source = m_ListenedSource.Get()) source->onItemGenerated().Remove(onItem);
    m_ListenedScroll = {};
    m_ListenedSource = {};
    m_Listening = false;
  }
  if (!on || !IsValid()) return;
  m_ScrollRect->onValueChanged.Add(onScroll);
  m_WrapDataContent->onItemGenerated().Add(onItem);
  m_ListenedScroll = m_ScrollRect;
  m_ListenedSource = m_WrapDataContent;
  m_Listening = true;
}

void UIWrapItemFollow::UpdateScrollRectSize() {
  RectTransform* self = m_RectTransform.Get();
  RectTransform* view = m_ViewRect.Get();
  if (!IsValid() || self == nullptr) return;
  const engine::Rect viewArea = view->rect();
  const engine::Rect own = self->rect();
  const Vector2 pivot = self->pivot();
  float xMin = 0;
  float yMin = 0;
  // Only one axis is inset by the pivot's share of the marker. With a horizontal view 300 wide, a
  // marker 40 wide, pivot 0.5 and a size delta of 0, x runs from 20 to 280.
  if (ScrollsHorizontally()) {
    xMin = pivot.x * own.width;
  } else {
    yMin = pivot.y * own.height;
  }
  const Vector2 delta = view->sizeDelta();
  m_XYBounds = engine::Vector4(xMin, viewArea.width - xMin - delta.x, yMin, viewArea.height - yMin - delta.y);
}

void UIWrapItemFollow::UpdateScrollRectChanged() {
  RectTransform* self = m_RectTransform.Get();
  if (!IsValid() || self == nullptr) return;
  UIWrapDataContent& source = *m_WrapDataContent;
  std::vector<int>* shown = core::ListPool<int>::Get();
  source.GetVisibleIndexes(*shown);
  // With nothing shown these start values stay, so an index inside the data counts as lying before
  // the window.
  int lo = INT_MAX;
  int hi = INT_MIN;
  for (int index : *shown) {
    lo = std::min(lo, index);
    hi = std::max(hi, index);
  }
  core::ListPool<int>::Release(shown);
  const int n = source.Length();
  const int k = m_FollowIndex;
  const engine::Vector4 b = m_XYBounds;
  if (k < lo || k > hi) {
    // Not shown: wait at the edge the item lies beyond.
    if (k < n && k < lo) {
      // Before the window the marker waits at the greatest y of a vertical view or the smallest x
      // of a horizontal one; otherwise the opposite end is used.
      self->SetAnchoredPosition({b.x, ScrollsVertically() ? b.w : b.z});
    } else {
      self->SetAnchoredPosition({ScrollsVertically() ? b.x : b.y, b.z});
    }
    return;
  }
  RectTransform* item = source.GetItemRectTransform(k);
  // An index between lo and hi may still have no item; the marker then keeps its place.
  if (item == nullptr || item->node() == nullptr || node() == nullptr) return;
  // The world position is copied because it holds across different parents; the clamp then works
  // on the resulting anchored position.
  node()->SetPosition(item->node()->position());
  const Vector2 at = self->anchoredPosition();
  // std::clamp needs ordered limits, and a marker larger than the view reverses them: 40 in 30
  // with pivot 0.5 gives 20 and 10.
  self->SetAnchoredPosition({std::clamp(at.x, std::min(b.x, b.y), std::max(b.x, b.y)),
                             std::clamp(at.y, std::min(b.z, b.w), std::max(b.z, b.w))});
}

}  // namespace vg::ui
