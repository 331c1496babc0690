/*
 * Forwards window operations to the one registered UI root and keeps that root, the image-loading
 * helper and the full-screen flag in a state object per runtime. Reading accessors use TryGet and
 * answer null or false when there is no state, while the setters go through Get. The forwarding
 * calls pass through Root(), which throws when nothing is registered. UIRoot registers itself on
 * waking and takes itself out when destroyed, so operations work only between those two points.
 */
#include "ui/windows/UIManager.h"

#include "core/runtime/PerRuntime.h"
#include "engine/base/Failure.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "ui/windows/AspectFullFitterSettings.h"
#include "ui/windows/UIPanel.h"
#include "ui/windows/UIRoot.h"
#include "ui/windows/UIView.h"

namespace vg::ui {

std::string_view CanvasTypeName(UICanvasType type) {
  switch (type) {
    case UICanvasType::Follow: return "Follow";
    case UICanvasType::Auto: return "Auto";
    case UICanvasType::Fixed: return "Fixed";
    case UICanvasType::GM: return "GM";
  }
  // The returned view points into this string, so it holds until the next unlisted value is named
  // on the same thread. A value of 7 gives "7".
  static thread_local std::string number;
  number = std::to_string(static_cast<int>(type));
  return number;
}

namespace {

// The registered root, the full-screen flag and the image-loading helper's slot of a runtime.
class UIManagerState final : public core::PerRuntime<UIManagerState> {
 public:
  using PerRuntime::PerRuntime;
  // Brings the three fields back to their starting values; a field added to this state needs its
  // reset here as well.
  void Clear() {
    root = nullptr;
    loadImageHelper = nullptr;
    isFull = false;
  }

  engine::Ref<UIRoot> root;
  engine::Ref<engine::Object> loadImageHelper;
  bool isFull = false;
};

}  // namespace

UIRoot* UIManager::root() {
  UIManagerState* state = UIManagerState::TryGet();
  return state ? state->root.Get() : nullptr;
}

// Turns a missing root into an exception, so the callers can use the reference without a check of
// their own.
UIRoot& UIManager::Root() {
  UIRoot* registered = root();
  if (registered == nullptr) throw engine::NullReferenceFailure("UIRoot is not initialized.");
  return *registered;
}

void UIManager::SetRoot(UIRoot* root) { UIManagerState::Get().root = engine::Ref<UIRoot>(root); }

void UIManager::ForgetRoot(UIRoot* root) {
  // Only the root that is still registered empties the slot. If root B has replaced root A, the
  // later destruction of A leaves B in place.
  if (UIManagerState* state = UIManagerState::TryGet(); state != nullptr && state->root.Get() == root) {
    state->root = nullptr;
  }
}

engine::Object* UIManager::loadImageHelper() {
  UIManagerState* state = UIManagerState::TryGet();
  return state ? state->loadImageHelper.Get() : nullptr;
}

void UIManager::SetLoadImageHelper(engine::Object* helper) {
  UIManagerState::Get().loadImageHelper = engine::Ref<engine::Object>(helper);
}

bool UIManager::IsFull() {
  UIManagerState* state = UIManagerState::TryGet();
  return state != nullptr && state->isFull;
}

void UIManager::SetIsFull(bool full) { UIManagerState::Get().isFull = full; }

// These two belong to UIRoot but share the flag in the runtime state above, so both classes see
// the same value.
bool UIRoot::IsFull() { return UIManager::IsFull(); }
void UIRoot::SetIsFull(bool full) { UIManager::SetIsFull(full); }

void UIManager::OpenView(UIView* view) { Root().ShowView(view); }
void UIManager::CloseView(UIView* view) { Root().HideView(view); }
UIView* UIManager::FindView(const std::string& name) { return Root().FindView(name); }
UIPanel* UIManager::FindWaitRecyleView(const std::string& name) { return Root().FindWaitRecyleView(name); }
std::vector<UIView*> UIManager::GetAllViews(UICanvasType type, bool* found) {
  return Root().GetAllViews(type, found);
}
void UIManager::StoreAllViews() { Root().StoreAllViews(); }
void UIManager::RestoreAllViews() { Root().RestoreAllViews(); }
void UIManager::ShowAllViews() { Root().ShowAllViews(); }
void UIManager::HideAllViews() { Root().HideAllViews(); }
void UIManager::SetInteractable(bool interactable) { Root().SetInteractable(interactable); }
void UIManager::DestroyAllViews(UICanvasType type) { Root().DestroyAllViews(type); }
void UIManager::DestroyAllViewsWithLongDuration(UICanvasType type) { Root().DestroyAllViewsLongDuration(type); }
void UIManager::HideAllLayer() { Root().HideAllLayer(); }
void UIManager::ShowAllLayer() { Root().ShowAllLayer(); }
void UIManager::HideCanvasLayer(UICanvasType type) { Root().HideCanvasLayer(type); }
void UIManager::SetCanvasLayerHide(UICanvasType type) { Root().SetCanvasLayerHide(type); }
void UIManager::SetCanvasLayerShow(UICanvasType type) { Root().SetCanvasLayerShow(type); }
void UIManager::SetVisualBlock(bool block) { Root().SetVisualBlock(block); }

engine::Vector2 UIManager::GetDesignResolution() {
  // The root is needed even for the fallback size: without one this throws rather than returning
  // 750x1334.
  UIRoot& registered = Root();
  if (auto* scaler = registered.GetComponent<engine::CanvasScaler>()) return scaler->referenceResolution;
  return engine::Vector2{750.0f, 1334.0f};
}

void UIManager::UpdateDefaultMaterial() {
  engine::Ref<engine::Shader> shader = engine::Shader::Find("UI/Default");
  // Without the shader the default material keeps the one it has.
  if (shader == nullptr) return;
  if (engine::Ref<engine::Material> material = engine::Canvas::GetDefaultCanvasMaterial()) material->SetShader(shader);
}

float UIManager::FullScreenRatio() {
  const AspectFullFitterSettings* settings = AspectFullFitterSettings::Instance();
  // UIRoot compares the screen ratio with this value. With the fallback of 1.0 a ratio of 0.46
  // counts as full screen and one of 1.33 does not.
  return settings != nullptr ? settings->AspectRatio() : 1.0f;
}

void UIManager::ClearStateWithoutRuntime() { UIManagerState::ClearDetached(); }

}  // namespace vg::ui
