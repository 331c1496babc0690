/*
 * Finds a behaviour's rectangle and fans notifications out over a node's components. The helpers
 * take a member function pointer, pick the matching components by dynamic_cast, skip destroyed
 * ones and make each call through GuardedCall. The recursive helper reaches a whole subtree by
 * applying the single-node one at every level.
 */
#include "engine/ui/UIBehaviour.h"

#include "engine/log/Guarded.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/RectTransform.h"

namespace vg::engine {

RectTransform* UIBehaviour::rectTransform() const {
  if (RectTransform* known = m_RectTransform.Get()) return known;
  RectTransform* found = GetComponent<RectTransform>();
  // Only a hit is remembered, so a RectTransform added later is still found.
  if (found != nullptr) m_RectTransform = Ref<RectTransform>(found);
  return found;
}

void UIBehaviour::NodeParentChanged() {
  GuardedCall(this, [&] {
    OnTransformParentChanged();
    OnCanvasHierarchyChanged();
  });
}

void NotifyUIBehaviours(Scenode* node, void (UIBehaviour::*hook)()) {
  if (node == nullptr) return;
  const auto& components = node->components();
  // By index: a hook may add components.
  for (std::size_t i = 0; i < components.size(); ++i) {
    auto* ui = dynamic_cast<UIBehaviour*>(components[i]);
    if (ui == nullptr || ui->IsDestroyed()) continue;
    GuardedCall(ui, [&] { (ui->*hook)(); });
  }
}

void NotifyBehaviours(Scenode* node, void (Behaviour::*hook)()) {
  if (node == nullptr) return;
  const auto& components = node->components();
  // By index: a hook may add components.
  for (std::size_t i = 0; i < components.size(); ++i) {
    auto* behaviour = dynamic_cast<Behaviour*>(components[i]);
    if (behaviour == nullptr || behaviour->IsDestroyed()) continue;
    GuardedCall(behaviour, [&] { (behaviour->*hook)(); });
  }
}

void NotifyUIBehavioursInChildren(Scenode* node, void (UIBehaviour::*hook)()) {
  if (node == nullptr) return;
  // The node hears first, then its children, depth first.
  NotifyUIBehaviours(node, hook);
  for (int i = 0; i < node->childCount(); ++i) NotifyUIBehavioursInChildren(node->GetChild(i), hook);
}

}  // namespace vg::engine
