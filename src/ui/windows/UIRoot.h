#pragma once
// The one persistent UI root: a canvas object with one canvas layer per layer type. Windows go
// on the layer of their type when opened. Just before the canvases render, when a layer other
// than Follow is dirty, the root re-sorts (UpdateOrder) and tells the scripts
// "ON_UIPANEL_SORTING_ORDER_CHANGED": layers are walked bottom to top, each base order doubled
// until it is no longer below the top of the layer beneath. With `m_Optimize` on, every window
// behind the topmost opaque panel is hidden, and on a full-screen-ratio display (`IsFull`) an
// opaque panel above the lowest layer switches the main camera's culling-mask manager off.
// A screen change re-evaluates `IsFull` and re-sorts at once. Main thread.

#include <map>
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Scene.h"
#include "ui/windows/UICanvasType.h"

namespace vg::engine {
class Canvas;
class CanvasGroup;
class EmptyGraphic;
class Image;
}  // namespace vg::engine

namespace vg::worldrender {
class CullingMaskManager;
}

namespace vg::ui {

class UICanvasLayer;
class UIPanel;
class UIView;

class UIRoot final : public engine::Behaviour {
 public:
  // The display is narrower than the full-screen ratio (the runtime's; scripts may overwrite it).
  static bool IsFull();
  static void SetIsFull(bool full);

  bool Optimize() const { return m_Optimize; }
  void SetOptimize(bool value) { m_Optimize = value; }
  engine::Canvas* Canvas();
  engine::CanvasGroup* CanvasGroup();

  // Fail with a null-reference error when no layer of the view's type is registered.
  void ShowView(UIView* view);
  void HideView(UIView* view);
  UIView* FindView(const std::string& name) const;
  // The views of the first layer of that type; empty when there is none (`found` tells).
  std::vector<UIView*> GetAllViews(UICanvasType type, bool* found = nullptr) const;
  UICanvasLayer* GetCanvasLayer(UICanvasType type) const;
  // All layers, sorted by type.
  std::vector<UICanvasLayer*> Layers() const;

  void StoreAllViews();
  void RestoreAllViews();
  void ShowAllViews();
  void HideAllViews();
  void SetInteractable(bool interactable);
  void DestroyAllViews(UICanvasType type);
  void DestroyAllViewsLongDuration(UICanvasType type);
  void HideAllLayer();
  void ShowAllLayer();
  void HideCanvasLayer(UICanvasType type);
  void SetCanvasLayerHide(UICanvasType type);
  void SetCanvasLayerShow(UICanvasType type);
  void BlockClick(bool block);
  void SetVisualBlock(bool block);
  UIPanel* FindWaitRecyleView(const std::string& name) const;
  void RemoveWaitRecylePanel(UIPanel* panel);
  bool IsLayerDirty() const;
  void SetAutoLayerIsDirty();

  // The application reset: closes every view of every layer, GM included.
  engine::Routine OnReset();
  // IsFull from the ratio, then the re-sort at once (without the message).
  void OnScreenChanged(float ratio);
  void UpdateOrder();
  // Before the canvases render: the re-sort and its message when a layer needs it.
  void OnWillRenderCanvases();

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Readable and writable by scripts; nothing reads it.
  bool isForceDirty = false;

 private:
  friend void RegisterWindowTypes();
  void InitCanvasLayers();
  worldrender::CullingMaskManager* MainCameraCullingMask();
  UICanvasLayer* RequireLayer(UICanvasType type) const;
  void OnActiveSceneChanged(engine::Scene previous, engine::Scene next);

  bool m_Optimize = false;
  engine::Ref<engine::EmptyGraphic> m_Blocker;
  engine::Ref<engine::Image> m_VisualBlock;
  engine::Ref<engine::Canvas> m_Canvas;
  engine::Ref<engine::CanvasGroup> m_CanvasGroup;
  std::vector<engine::Ref<UICanvasLayer>> m_Layers;
  std::map<UICanvasType, engine::Ref<UICanvasLayer>> m_CanvasLayers;
  engine::Ref<worldrender::CullingMaskManager> m_CullingMask;
  bool m_LayersInitialised = false;
  bool m_ResetRegistered = false;
};

}  // namespace vg::ui
