/*
 * Keeps the current UI root and the list of open windows in one state object per runtime. UIRoot
 * registers itself on waking and withdraws on destruction, while windows add and remove themselves
 * as they open and close. Look-ups and removals go through TryGet and accept that there may be no
 * state.
 */
#include "ui/UIManager.h"

#include <algorithm>
#include <string>

#include "core/runtime/PerRuntime.h"
#include "engine/scene/Scenode.h"
#include "ui/UIView.h"

namespace vg::ui {

namespace {

// The UI root and the open windows belong to the runtime they live in.
class UIManagerState final : public core::PerRuntime<UIManagerState> {
 public:
  using PerRuntime::PerRuntime;
  void Clear() {
    root = nullptr;
    open.clear();
  }

  engine::Ref<UIRoot> root;
  std::vector<engine::Ref<UIView>> open;
};

UIManagerState& S() { return UIManagerState::Get(); }

}  // namespace

void UIRoot::Awake() {
  UIManager::SetRoot(this);
  if (node() != nullptr && node()->parent() == nullptr) node()->DontDestroyOnLoad();
}

void UIRoot::OnDestroy() {
  // Clears the entry only if it still names this root, so destroying an old root doesn't
  // unregister one that woke after it.
  if (UIManagerState* state = UIManagerState::TryGet(); state != nullptr && state->root.Get() == this) {
    state->root = nullptr;
  }
}

engine::Scenode* UIRoot::LayerNode(std::string_view layer) {
  if (node() == nullptr) return nullptr;
  if (engine::Scenode* found = node()->FindChild(layer)) return found;
  return engine::Scenode::Create(std::string(layer), node()).Get();
}

UIRoot* UIManager::root() {
  UIManagerState* state = UIManagerState::TryGet();
  return state ? state->root.Get() : nullptr;
}

std::vector<UIView*> UIManager::OpenViews() {
  // The result is a separate list, so a caller may close windows while walking it.
  std::vector<UIView*> views;
  if (UIManagerState* state = UIManagerState::TryGet()) {
    for (const auto& view : state->open) {
      if (view != nullptr) views.push_back(view.Get());
    }
  }
  return views;
}

void UIManager::SetRoot(UIRoot* root) { S().root = engine::Ref<UIRoot>(root); }

void UIManager::AddOpen(UIView* view) { S().open.emplace_back(view); }

void UIManager::RemoveOpen(UIView* view) {
  UIManagerState* state = UIManagerState::TryGet();
  if (state == nullptr) return;
  auto& open = state->open;
  // Also drops entries whose reference has become null, which OpenViews merely skips.
  open.erase(std::remove_if(open.begin(), open.end(),
                            [view](const engine::Ref<UIView>& v) { return v == nullptr || v.Get() == view; }),
             open.end());
}

void UIManager::ClearStateWithoutRuntime() { UIManagerState::ClearDetached(); }

}  // namespace vg::ui
