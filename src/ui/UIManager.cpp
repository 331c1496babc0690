#include "ui/UIManager.h"

#include <algorithm>
#include <string>

#include "engine/scene/Scenode.h"
#include "ui/UIView.h"

namespace vg::ui {

namespace {

struct State {
  engine::Ref<UIRoot> root;
  std::vector<engine::Ref<UIView>> open;
};

State& S() {
  static State s;
  return s;
}

}  // namespace

void UIRoot::Awake() {
  UIManager::SetRoot(this);
  if (node() != nullptr && node()->parent() == nullptr) node()->DontDestroyOnLoad();
}

void UIRoot::OnDestroy() {
  if (S().root.Get() == this) S().root = nullptr;
}

engine::Scenode* UIRoot::LayerNode(std::string_view layer) {
  if (node() == nullptr) return nullptr;
  if (engine::Scenode* found = node()->FindChild(layer)) return found;
  return engine::Scenode::Create(std::string(layer), node()).Get();
}

UIRoot* UIManager::root() { return S().root.Get(); }

std::vector<UIView*> UIManager::OpenViews() {
  std::vector<UIView*> views;
  for (const auto& view : S().open) {
    if (view != nullptr) views.push_back(view.Get());
  }
  return views;
}

void UIManager::SetRoot(UIRoot* root) { S().root = engine::Ref<UIRoot>(root); }

void UIManager::AddOpen(UIView* view) { S().open.emplace_back(view); }

void UIManager::RemoveOpen(UIView* view) {
  auto& open = S().open;
  open.erase(std::remove_if(open.begin(), open.end(),
                            [view](const engine::Ref<UIView>& v) { return v == nullptr || v.Get() == view; }),
             open.end());
}

void UIManager::ResetForTests() { S() = State{}; }

}  // namespace vg::ui
