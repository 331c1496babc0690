/*
 * Keeps a layer's views in a bottom-to-top list and assigns sorting orders to its panels. Changes
 * to the list or the base order set the dirty flag, and OnWillRenderCanvases does the ordering
 * later, once for however many changes came before. Views can be set aside as a group with
 * StoreAllViews and brought back with RestoreAllViews. Loops that show, hide or destroy views walk
 * a copy from Live, since those calls may change the lists.
 */
#include "ui/windows/UICanvasLayer.h"

#include <algorithm>

#include "engine/scene/Scenode.h"
#include "engine/ui/CanvasGroup.h"
#include "ui/windows/UIPanel.h"
#include "ui/windows/UIView.h"

namespace vg::ui {

namespace {
// Empty references stay in the result as null, so an index into it is also an index into the
// source list; callers test each pointer.
std::vector<UIView*> Live(const std::vector<engine::Ref<UIView>>& views) {
  std::vector<UIView*> out;
  out.reserve(views.size());
  for (const auto& view : views) out.push_back(view.Get());
  return out;
}

void EraseFirst(std::vector<engine::Ref<UIView>>& views, UIView* view) {
  auto found = std::find_if(views.begin(), views.end(), [view](const engine::Ref<UIView>& v) { return v.Get() == view; });
  if (found != views.end()) views.erase(found);
}
}  // namespace

UIPanel* UICanvasLayer::AsPanel(UIView* view) { return dynamic_cast<UIPanel*>(view); }

// A view that is not a UIPanel, or a null one, is not opaque.
bool UICanvasLayer::IsOpaquePanel(UIView* view) {
  UIPanel* panel = AsPanel(view);
  return panel != nullptr && !panel->Transparent();
}

void UICanvasLayer::SetBaseOrder(int order) {
  if (order == m_BaseOrder) return;
  m_BaseOrder = order;
  dirty = true;
}

// Found or added on first use, then cached; null while the layer has no node.
engine::CanvasGroup* UICanvasLayer::CanvasGroup() {
  if (m_CanvasGroup == nullptr && node() != nullptr) {
    engine::CanvasGroup* group = GetComponent<engine::CanvasGroup>();
    if (group == nullptr) group = node()->AddComponent<engine::CanvasGroup>();
    m_CanvasGroup = engine::Ref<engine::CanvasGroup>(group);
  }
  return m_CanvasGroup.Get();
}

void UICanvasLayer::ShowView(UIView* view) {
  if (view == nullptr) return;
  if (view->node() != nullptr && node() != nullptr) view->node()->SetParent(node(), false);
  EraseFirst(m_Views, view);  // listed once: a view shown again moves to the top
  m_Views.emplace_back(view);
  view->Show(false);
  UIPanel* panel = AsPanel(view);
  // For an opaque panel the result of AsynLoad decides whether the order pass is needed; a
  // transparent panel or a plain view asks for it directly.
  dirty = panel != nullptr && !panel->Transparent() ? panel->AsynLoad() : true;
}

void UICanvasLayer::HideView(UIView* view) {
  if (view == nullptr) return;
  // The view may be in the shown or the stored list, so it is taken out of both.
  EraseFirst(m_Views, view);
  EraseFirst(m_StoredViews, view);
  view->Hide(false);
  dirty = true;
}

void UICanvasLayer::DestroyAllViews(bool force) {
  const std::vector<UIView*> views = Live(m_Views);
  // From the top down; without force, views that do not close automatically stay.
  for (auto it = views.rbegin(); it != views.rend(); ++it) {
    UIView* view = *it;
    if (view != nullptr && (force || view->AutoClose())) view->Destroy();
  }
}

void UICanvasLayer::DestroyAllViewsLongDuration() {
  const std::vector<UIView*> views = Live(m_Views);
  for (auto it = views.rbegin(); it != views.rend(); ++it) {
    UIView* view = *it;
    if (view == nullptr || !view->AutoClose()) continue;
    // Has to come before Destroy, because the entry is made from the view's node and its name.
    PushWaitRecyclesViews(view);
    view->Destroy();
  }
}

void UICanvasLayer::PushWaitRecyclesViews(UIView* view) {
  if (m_CanvasType != UICanvasType::Auto || !IsOpaquePanel(view) || view->node() == nullptr) return;
  // try_emplace keeps the first panel under a name; a later one with the same name does not
  // replace it.
  waitRecyclesViews.try_emplace(view->node()->GetName(), AsPanel(view));
}

UIPanel* UICanvasLayer::GetWaitRecylesView(const std::string& name) const {
  auto found = waitRecyclesViews.find(name);
  return found == waitRecyclesViews.end() ? nullptr : found->second.Get();
}

void UICanvasLayer::RemoveWaitRecylesViews(UIPanel* panel) {
  if (panel != nullptr && panel->node() != nullptr) waitRecyclesViews.erase(panel->node()->GetName());
}

void UICanvasLayer::HideAllViews() {
  for (UIView* view : Live(m_Views)) {
    if (view != nullptr) view->Hide(true);
  }
}

void UICanvasLayer::ShowAllViews() {
  for (UIView* view : Live(m_Views)) {
    if (view != nullptr) view->Show(true);
  }
}

void UICanvasLayer::StoreAllViews() {
  // Only one group can be stored: views left from an earlier call are destroyed before this one
  // takes their place.
  ClearStoredViews();
  m_StoredViews = std::move(m_Views);
  // A moved-from vector has no guaranteed content, so it is emptied explicitly.
  m_Views.clear();
  for (UIView* view : Live(m_StoredViews)) {
    if (view != nullptr) view->Hide(true);
  }
  dirty = true;
}

void UICanvasLayer::RestoreAllViews() {
  for (UIView* view : Live(m_StoredViews)) {
    if (view != nullptr) view->Show(true);
  }
  // Restored views land above those opened meanwhile: with A and B stored and C shown, the list
  // becomes C, A, B.
  for (auto& view : m_StoredViews) m_Views.push_back(std::move(view));
  m_StoredViews.clear();
  dirty = true;
}

void UICanvasLayer::ClearStoredViews() {
  const std::vector<UIView*> stored = Live(m_StoredViews);
  for (auto it = stored.rbegin(); it != stored.rend(); ++it) {
    if (*it != nullptr) (*it)->Destroy();
  }
  m_StoredViews.clear();
}

void UICanvasLayer::HideLayer() {
  if (engine::CanvasGroup* group = CanvasGroup()) {
    group->SetAlpha(0.0f);
    group->SetBlocksRaycasts(false);
    group->SetInteractable(false);
  }
}

void UICanvasLayer::ShowLayer() {
  if (engine::CanvasGroup* group = CanvasGroup()) {
    group->SetAlpha(1.0f);
    group->SetBlocksRaycasts(true);
    group->SetInteractable(true);
  }
}

// Unlike HideLayer and ShowLayer this leaves the alpha alone, so the layer stays as visible as it
// was.
void UICanvasLayer::SetInteractable(bool interactable) {
  if (engine::CanvasGroup* group = CanvasGroup()) {
    group->SetBlocksRaycasts(interactable);
    group->SetInteractable(interactable);
  }
}

// Matches part of a node name and returns the lowest match in the list: "Shop" finds "ShopPanel"
// as well as "MiniShop".
UIView* UICanvasLayer::FindView(const std::string& name) const {
  for (const auto& view : m_Views) {
    if (view != nullptr && view->node() != nullptr && view->node()->GetName().find(name) != std::string::npos) {
      return view.Get();
    }
  }
  return nullptr;
}

std::vector<UIView*> UICanvasLayer::GetAllViews() const { return Live(m_Views); }
std::vector<UIView*> UICanvasLayer::StoredViews() const { return Live(m_StoredViews); }

UIPanel* UICanvasLayer::FrontedMaskPanel() const { return m_FrontedMaskPanel.Get(); }
UIPanel* UICanvasLayer::FrontedTransparentMaskPanel() const { return m_FrontedTransparentMaskPanel.Get(); }

// Offsets start at 2 and go up by 2, which leaves a free number between neighbours. With a base of
// 100, order 0 gives 102 and order 3 gives 108; a negative order counts as 0. The largest offset
// since ResetCache is kept in m_CachedOrder.
int UICanvasLayer::GetPanelOrder(int order) {
  const int offset = std::max(order, 0) * 2 + 2;
  m_CachedOrder = std::max(m_CachedOrder, offset);
  return m_BaseOrder + offset;
}

void UICanvasLayer::ResetCache() {
  m_CachedOrder = 0;
  m_FrontedMaskPanel = nullptr;
  m_FrontedTransparentMaskPanel = nullptr;
}

// Walks from the top, showing views up to and including the first opaque panel and hiding those
// below it. For opaque A, opaque B and transparent C, bottom to top, C and B are shown, A is
// hidden and the result is 1. Without an opaque panel it is -1 and no view is hidden.
int UICanvasLayer::HideBehindOpaquePanel() {
  int found = -1;
  const std::vector<UIView*> views = Live(m_Views);
  for (int i = static_cast<int>(views.size()) - 1; i >= 0; --i) {
    UIView* view = views[static_cast<std::size_t>(i)];
    if (view == nullptr) continue;
    if (found >= 0) {
      view->Hide(true);
      continue;
    }
    view->Show(true);
    if (IsOpaquePanel(view)) found = i;
  }
  return found;
}

int UICanvasLayer::OnWillRenderCanvases(int start) {
  if (!dirty) return CurrentOrder();
  // Cleared before the work, so a change made during the pass sets it again and is handled by the
  // next call.
  dirty = false;
  ResetCache();
  const std::vector<UIView*> views = Live(m_Views);
  int placed = 0;
  // start is an index into the view list; a negative one, such as the -1 of HideBehindOpaquePanel,
  // begins at the bottom.
  for (std::size_t i = static_cast<std::size_t>(std::max(start, 0)); i < views.size(); ++i) {
    UIPanel* panel = AsPanel(views[i]);
    if (panel == nullptr || !panel->IsVisible()) continue;
    // A Fixed layer uses each panel's own Order; otherwise visible panels are numbered as they
    // come. Hidden panels and plain views take no number, so with a base of 100 two visible panels
    // get 102 and 104 even with a hidden one between them.
    const int order = m_CanvasType == UICanvasType::Fixed ? panel->Order() : placed;
    panel->SetSortingOrder(GetPanelOrder(order));
    if (panel->Transparent()) {
      if (panel->MaskType() == UIMaskType::Default || panel->MaskType() == UIMaskType::Blur) {
        // Later panels overwrite earlier ones, so each reference ends on the last matching panel
        // in the list.
        m_FrontedMaskPanel = engine::Ref<UIPanel>(panel);
      } else if (panel->MaskType() == UIMaskType::Transparency) {
        m_FrontedTransparentMaskPanel = engine::Ref<UIPanel>(panel);
      }
    }
    ++placed;
  }
  return CurrentOrder();
}

}  // namespace vg::ui
