#pragma once
// One canvas layer of the UI root: the windows of one type, bottom to top in the order they
// were shown, and the sorting orders of its visible panels. A change of the list marks the
// layer dirty; the root re-sorts dirty layers just before the canvases render. Panels are
// spaced two apart above the base order: the n-th visible panel (its `Order` on a Fixed layer)
// gets base + max(n, 0) * 2 + 2. Main thread.

#include <map>
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "ui/windows/UICanvasType.h"

namespace vg::engine {
class CanvasGroup;
}

namespace vg::ui {

class UIView;
class UIPanel;

class UICanvasLayer final : public engine::Behaviour {
 public:
  UICanvasType CanvasType() const { return m_CanvasType; }
  void SetCanvasType(UICanvasType type) { m_CanvasType = type; }
  int BaseOrder() const { return m_BaseOrder; }
  // A different value marks the layer dirty.
  void SetBaseOrder(int order);
  int CachedOrder() const { return m_CachedOrder; }
  // The top of the layer: base + the highest offset handed out since the last reset.
  int CurrentOrder() const { return m_BaseOrder + m_CachedOrder; }
  engine::CanvasGroup* CanvasGroup();

  // Puts the view on top of the layer and shows it; a listed view moves to the top.
  void ShowView(UIView* view);
  void HideView(UIView* view);
  void DestroyAllViews(bool force);
  void DestroyAllViewsLongDuration();
  void PushWaitRecyclesViews(UIView* view);
  UIPanel* GetWaitRecylesView(const std::string& name) const;
  void RemoveWaitRecylesViews(UIPanel* panel);
  void ClearRecyleViews() { waitRecyclesViews.clear(); }

  void HideAllViews();
  void ShowAllViews();
  void StoreAllViews();
  void RestoreAllViews();
  void ClearStoredViews();

  void HideLayer();
  void ShowLayer();
  void SetInteractable(bool interactable);

  UIView* FindView(const std::string& name) const;
  // The live list, bottom to top (dead entries read as null).
  std::vector<UIView*> GetAllViews() const;
  std::vector<UIView*> StoredViews() const;

  int GetPanelOrder(int order);
  void ResetCache();
  // Shows the views from the top down to the topmost opaque panel and hides those below it;
  // the panel's index, or -1 without one.
  int HideBehindOpaquePanel();
  // Re-sorts a dirty layer from `start` up; the layer's top.
  int OnWillRenderCanvases(int start);

  bool dirty = false;
  UIPanel* FrontedMaskPanel() const;
  UIPanel* FrontedTransparentMaskPanel() const;
  std::map<std::string, engine::Ref<UIPanel>> waitRecyclesViews;

 private:
  friend void RegisterWindowTypes();
  static UIPanel* AsPanel(UIView* view);
  static bool IsOpaquePanel(UIView* view);

  UICanvasType m_CanvasType = UICanvasType::Auto;
  int m_BaseOrder = 0;
  engine::Ref<engine::CanvasGroup> m_CanvasGroup;
  std::vector<engine::Ref<UIView>> m_Views;
  std::vector<engine::Ref<UIView>> m_StoredViews;
  int m_CachedOrder = 0;
  engine::Ref<UIPanel> m_FrontedMaskPanel;
  engine::Ref<UIPanel> m_FrontedTransparentMaskPanel;
};

}  // namespace vg::ui
