/*
 * Owns the canvas layers of the UI, sends each window to the layer of its type and keeps the
 * sorting orders of the layers apart. The layers are collected once, sorted from lowest to highest
 * type, and the rest of the code relies on that order. Changes mark a layer dirty; before the
 * canvases render, a dirty layer leads to UpdateOrder, which can also hide what lies behind an
 * opaque panel and then stacks the layers upwards. A screen change runs the same pass directly.
 * The root registers with UIManager on waking and leaves it when destroyed.
 */
#include "ui/windows/UIRoot.h"

#include <algorithm>

#include "core/messaging/ScriptMessenger.h"
#include "core/startup/GameManager.h"
#include "engine/base/Failure.h"
#include "engine/log/Logger.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Graphic.h"
#include "ui/windows/ScreenAdapter.h"
#include "ui/windows/UICanvasLayer.h"
#include "ui/windows/UIManager.h"
#include "ui/windows/UIPanel.h"
#include "ui/windows/UIView.h"
#include "worldrender/cameras/CullingMaskManager.h"

namespace vg::ui {

namespace {
constexpr const char* kSortingOrderChanged = "ON_UIPANEL_SORTING_ORDER_CHANGED";

// Returns the cached component, or finds it on the owner's node, or adds it there. A cached
// reference that has become null starts the search again; an owner without a node gives null.
template <class T>
T* CachedComponent(engine::Ref<T>& cache, engine::Component& owner) {
  if (cache == nullptr && owner.node() != nullptr) {
    T* found = owner.GetComponent<T>();
    if (found == nullptr) found = owner.node()->AddComponent<T>();
    cache = engine::Ref<T>(found);
  }
  return cache.Get();
}
}  // namespace

engine::Canvas* UIRoot::Canvas() { return CachedComponent(m_Canvas, *this); }
engine::CanvasGroup* UIRoot::CanvasGroup() { return CachedComponent(m_CanvasGroup, *this); }

void UIRoot::Awake() {
  // Only a top-level node is kept across scene loads; a root below another node shares the life of
  // its parent.
  if (node() != nullptr && node()->parent() == nullptr) node()->DontDestroyOnLoad();
  UIManager::SetRoot(this);
}

void UIRoot::Start() {
  InitCanvasLayers();
  // The flag keeps a second Start from adding the reset callback twice and tells OnDestroy whether
  // there is one to remove.
  if (!m_ResetRegistered) {
    m_ResetRegistered = true;
    core::GameManager::AddApplicationReset(core::GameManager::ResetCallback::Bind(*this, &UIRoot::OnReset));
  }
}

// Adding the screen handler runs OnScreenChanged immediately, and with it UpdateOrder, so the
// layers can be collected here, before Start has run.
void UIRoot::OnEnable() {
  engine::Canvas::willRenderCanvases().Add(engine::Delegate<void()>::Bind(*this, &UIRoot::OnWillRenderCanvases));
  engine::SceneManager::Current().activeSceneChanged().Add(
      engine::Delegate<void(engine::Scene, engine::Scene)>::Bind(*this, &UIRoot::OnActiveSceneChanged));
  // Called at once with the current ratio.
  ScreenAdapter::OnScreenChanged().Add(engine::Delegate<void(float)>::Bind(*this, &UIRoot::OnScreenChanged));
}

void UIRoot::OnDisable() {
  ScreenAdapter::OnScreenChanged().Remove(engine::Delegate<void(float)>::Bind(*this, &UIRoot::OnScreenChanged));
  engine::Canvas::willRenderCanvases().Remove(engine::Delegate<void()>::Bind(*this, &UIRoot::OnWillRenderCanvases));
  engine::SceneManager::Current().activeSceneChanged().Remove(
      engine::Delegate<void(engine::Scene, engine::Scene)>::Bind(*this, &UIRoot::OnActiveSceneChanged));
}

void UIRoot::OnActiveSceneChanged(engine::Scene, engine::Scene) {}

void UIRoot::OnDestroy() {
  if (m_ResetRegistered) {
    core::GameManager::RemoveApplicationReset(core::GameManager::ResetCallback::Bind(*this, &UIRoot::OnReset));
    m_ResetRegistered = false;
  }
  UIManager::ForgetRoot(this);
}

void UIRoot::InitCanvasLayers() {
  // Runs once, from whichever caller comes first; layers added to the hierarchy afterwards are not
  // picked up. Without a node nothing is marked as done, so a later call tries again.
  if (m_LayersInitialised || node() == nullptr) return;
  m_LayersInitialised = true;
  std::vector<UICanvasLayer*> found;
  node()->GetComponentsInChildren<UICanvasLayer>(true, found);
  // The ascending order is what UpdateOrder stacks by. Being stable, the sort lets the first layer
  // found of a type win: Fixed, Auto A, Auto B becomes Auto A, Auto B, Fixed, and Auto B is then
  // destroyed.
  std::stable_sort(found.begin(), found.end(),
                   [](UICanvasLayer* a, UICanvasLayer* b) { return a->CanvasType() < b->CanvasType(); });
  m_Layers.clear();
  m_CanvasLayers.clear();
  for (UICanvasLayer* layer : found) {
    if (m_CanvasLayers.contains(layer->CanvasType())) {
      // A second layer of a registered type goes, from the list too.
      engine::Object::Destroy(layer->node());
      continue;
    }
    m_CanvasLayers.emplace(layer->CanvasType(), engine::Ref<UICanvasLayer>(layer));
    m_Layers.emplace_back(layer);
  }
}

// Gives a snapshot of the layers still alive, lowest first. An index into it is a position among
// those, not the number of the canvas type.
std::vector<UICanvasLayer*> UIRoot::Layers() const {
  std::vector<UICanvasLayer*> layers;
  layers.reserve(m_Layers.size());
  for (const auto& layer : m_Layers) {
    if (layer != nullptr) layers.push_back(layer.Get());
  }
  return layers;
}

UICanvasLayer* UIRoot::GetCanvasLayer(UICanvasType type) const {
  // Collects the layers on first use, so a lookup by type also works before Start.
  const_cast<UIRoot*>(this)->InitCanvasLayers();
  auto found = m_CanvasLayers.find(type);
  return found == m_CanvasLayers.end() ? nullptr : found->second.Get();
}

UICanvasLayer* UIRoot::RequireLayer(UICanvasType type) const {
  UICanvasLayer* layer = GetCanvasLayer(type);
  if (layer == nullptr) {
    throw engine::NullReferenceFailure("Can't find layer of type " + std::string(CanvasTypeName(type)));
  }
  return layer;
}

void UIRoot::ShowView(UIView* view) {
  if (view == nullptr) throw engine::NullReferenceFailure("Object reference not set to an instance of an object.");
  // The layer is picked by the view's type at the time of the call, here and in HideView, so a
  // panel has to keep its type for both calls to reach the same layer.
  RequireLayer(view->CanvasType())->ShowView(view);
}

void UIRoot::HideView(UIView* view) {
  if (view == nullptr) throw engine::NullReferenceFailure("Object reference not set to an instance of an object.");
  RequireLayer(view->CanvasType())->HideView(view);
}

UIView* UIRoot::FindView(const std::string& name) const {
  // Searches from the lowest layer up: with the same name on Auto and Fixed, the view on Auto is
  // returned.
  for (UICanvasLayer* layer : Layers()) {
    if (UIView* view = layer->FindView(name)) return view;
  }
  return nullptr;
}

std::vector<UIView*> UIRoot::GetAllViews(UICanvasType type, bool* found) const {
  const_cast<UIRoot*>(this)->InitCanvasLayers();
  for (UICanvasLayer* layer : Layers()) {
    if (layer->CanvasType() != type) continue;
    // The flag tells a layer without views from a type without a layer, as both give an empty
    // list.
    if (found != nullptr) *found = true;
    return layer->GetAllViews();
  }
  if (found != nullptr) *found = false;
  return {};
}

void UIRoot::StoreAllViews() {
  for (UICanvasLayer* layer : Layers()) layer->StoreAllViews();
}
void UIRoot::RestoreAllViews() {
  for (UICanvasLayer* layer : Layers()) layer->RestoreAllViews();
}
void UIRoot::ShowAllViews() {
  for (UICanvasLayer* layer : Layers()) layer->ShowAllViews();
}
void UIRoot::HideAllViews() {
  for (UICanvasLayer* layer : Layers()) {
    // The GM layer keeps its views here, although ShowAllViews, StoreAllViews and RestoreAllViews
    // do include it.
    if (layer->CanvasType() != UICanvasType::GM) layer->HideAllViews();
  }
}

void UIRoot::SetInteractable(bool interactable) {
  const std::vector<UICanvasLayer*> layers = Layers();
  for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
    if ((*it)->CanvasType() != UICanvasType::GM) (*it)->SetInteractable(interactable);
  }
}

void UIRoot::DestroyAllViews(UICanvasType type) {
  const std::vector<UICanvasLayer*> layers = Layers();
  for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
    const UICanvasType own = (*it)->CanvasType();
    // Takes the given type and those above it, except GM, from the top down. Auto empties Fixed
    // and then Auto and leaves Follow alone; passing GM destroys nothing.
    if (own >= type && own != UICanvasType::GM) (*it)->DestroyAllViews(false);
  }
}

void UIRoot::DestroyAllViewsLongDuration(UICanvasType type) {
  const std::vector<UICanvasLayer*> layers = Layers();
  for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
    const UICanvasType own = (*it)->CanvasType();
    if (own >= type && own != UICanvasType::GM) (*it)->DestroyAllViewsLongDuration();
  }
}

void UIRoot::HideAllLayer() {
  for (UICanvasLayer* layer : Layers()) {
    if (layer->CanvasType() != UICanvasType::GM) layer->HideLayer();
  }
}

void UIRoot::ShowAllLayer() {
  for (UICanvasLayer* layer : Layers()) layer->ShowLayer();
}

// Destroys the views of the one layer, GM included, while SetCanvasLayerHide hides the layer
// itself. A type without a layer is ignored here but throws there.
void UIRoot::HideCanvasLayer(UICanvasType type) {
  const std::vector<UICanvasLayer*> layers = Layers();
  for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
    if ((*it)->CanvasType() == type) {
      (*it)->DestroyAllViews(false);
      return;
    }
  }
}

void UIRoot::SetCanvasLayerHide(UICanvasType type) { RequireLayer(type)->HideLayer(); }
void UIRoot::SetCanvasLayerShow(UICanvasType type) { RequireLayer(type)->ShowLayer(); }

void UIRoot::BlockClick(bool block) {
  engine::Debug::Log(std::string("debugGuide UIRoot BlockClick:") + (block ? "true" : "false"));
  if (m_Blocker != nullptr) m_Blocker->SetEnabled(block);
}

void UIRoot::SetVisualBlock(bool block) {
  engine::Debug::Log(std::string("debugGuide UIRoot SetVisualBlock:") + (block ? "true" : "false"));
  if (m_VisualBlock != nullptr) m_VisualBlock->SetEnabled(block);
}

UIPanel* UIRoot::FindWaitRecyleView(const std::string& name) const {
  for (UICanvasLayer* layer : Layers()) {
    // Only the Auto layer is asked for waiting panels; RemoveWaitRecylePanel keeps to the same
    // layer.
    if (layer->CanvasType() != UICanvasType::Auto) continue;
    if (UIPanel* panel = layer->GetWaitRecylesView(name)) return panel;
  }
  return nullptr;
}

void UIRoot::RemoveWaitRecylePanel(UIPanel* panel) {
  if (panel == nullptr) return;
  for (UICanvasLayer* layer : Layers()) {
    if (layer->CanvasType() == UICanvasType::Auto) layer->RemoveWaitRecylesViews(panel);
  }
}

bool UIRoot::IsLayerDirty() const {
  for (UICanvasLayer* layer : Layers()) {
    // A dirty Follow layer does not start a re-sort by itself; it waits for a pass begun for
    // another reason.
    if (layer->CanvasType() != UICanvasType::Follow && layer->dirty) return true;
  }
  return false;
}

void UIRoot::SetAutoLayerIsDirty() {
  for (UICanvasLayer* layer : Layers()) {
    if (layer->CanvasType() == UICanvasType::Auto) layer->dirty = true;
  }
}

engine::Routine UIRoot::OnReset() {
  const std::vector<UICanvasLayer*> layers = Layers();
  // An application reset forces the destruction and includes the GM layer, which DestroyAllViews
  // by type spares.
  for (auto it = layers.rbegin(); it != layers.rend(); ++it) (*it)->DestroyAllViews(true);
  co_return;
}

void UIRoot::OnScreenChanged(float ratio) {
  // The flag has to be set before UpdateOrder, which reads it to switch the camera's culling mask.
  SetIsFull(ratio < UIManager::FullScreenRatio());
  UpdateOrder();
}

worldrender::CullingMaskManager* UIRoot::MainCameraCullingMask() {
  // The manager is kept until the reference becomes null; then the main camera of that moment is
  // asked again. Null is returned while there is no such camera or it has no manager.
  if (m_CullingMask == nullptr) {
    if (engine::Camera* camera = engine::Camera::main(); camera != nullptr && camera->node() != nullptr) {
      if (auto* manager = camera->GetComponent<worldrender::CullingMaskManager>()) {
        m_CullingMask = engine::Ref<worldrender::CullingMaskManager>(manager);
      }
    }
  }
  return m_CullingMask.Get();
}

// Works in two passes: from the top down to find the highest opaque panel, then from that panel's
// layer up to assign orders. Without optimisation the first pass is skipped and every layer is
// sorted from its first view.
void UIRoot::UpdateOrder() {
  InitCanvasLayers();
  const std::vector<UICanvasLayer*> layers = Layers();
  int opaqueView = 0;
  int opaqueLayer = 0;
  if (m_Optimize) {
    bool found = false;
    for (int i = static_cast<int>(layers.size()) - 1; i >= 0; --i) {
      UICanvasLayer* layer = layers[static_cast<std::size_t>(i)];
      // Once a higher layer has an opaque panel, everything below is covered. If GM and Fixed
      // return -1 and Auto returns 2, Follow is hidden and sorting starts at Auto with view 2.
      if (found) {
        layer->HideAllViews();
        continue;
      }
      const int index = layer->HideBehindOpaquePanel();
      if (index >= 0) {
        found = true;
        opaqueView = index;
        opaqueLayer = i;
      }
    }
    if (worldrender::CullingMaskManager* mask = MainCameraCullingMask()) {
      // The mask is switched off only on a full screen with the opaque panel above the lowest
      // layer. An index of 0 also stands for no opaque panel found, so the mask stays on then.
      mask->SetEnabled(!(IsFull() && opaqueLayer >= 1));
    }
  }
  int previousTop = 0;
  // Layers below the opaque one are skipped and keep the orders they had.
  for (std::size_t i = static_cast<std::size_t>(opaqueLayer); i < layers.size(); ++i) {
    UICanvasLayer* layer = layers[i];
    // Doubles the base until it reaches the top of the layer below: with a top of 350, a base of
    // 100 becomes 200 and then 400. An equal base is enough, as the first panel sits 2 above it.
    // Each change marks the layer dirty, so it is re-sorted below even if its list is unchanged.
    while (layer->BaseOrder() < previousTop) {
      // Doubling zero or a negative base would never reach the top, so it starts from 1: with a
      // top of 6 the base goes 2, 4, 8.
      if (layer->BaseOrder() <= 0) layer->SetBaseOrder(1);
      layer->SetBaseOrder(layer->BaseOrder() * 2);
    }
    previousTop = layer->OnWillRenderCanvases(static_cast<int>(i) == opaqueLayer ? opaqueView : 0);
  }
}

void UIRoot::OnWillRenderCanvases() {
  if (!IsLayerDirty()) return;
  UpdateOrder();
  // Sent after the pass, so scripts that read the orders get the new ones. A pass started by a
  // screen change does not send it.
  core::ScriptMessenger::Dispatch(kSortingOrderChanged);
}

}  // namespace vg::ui
