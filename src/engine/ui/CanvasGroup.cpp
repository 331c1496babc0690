/*
 * Combines the enabled groups from a node upwards into one alpha and one interaction answer, and
 * notifies the behaviours below of changes. Setters return early on an unchanged value, sparing
 * the subtree walk in Changed. The combined results are not cached here; both static walks read
 * the groups afresh.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/math/Mathf.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/UIBehaviour.h"

namespace vg::engine {

void CanvasGroup::SetAlpha(float alpha) {
  alpha = Mathf::Clamp01(alpha);
  if (alpha == m_Alpha) return;
  m_Alpha = alpha;
  Changed();
}

void CanvasGroup::SetInteractable(bool value) {
  if (value == m_Interactable) return;
  m_Interactable = value;
  Changed();
}

void CanvasGroup::SetBlocksRaycasts(bool value) {
  if (value == m_BlocksRaycasts) return;
  m_BlocksRaycasts = value;
  Changed();
}

void CanvasGroup::SetIgnoreParentGroups(bool value) {
  if (value == m_IgnoreParentGroups) return;
  m_IgnoreParentGroups = value;
  Changed();
}

void CanvasGroup::Changed() { NotifyUIBehavioursInChildren(node(), &UIBehaviour::OnCanvasGroupChanged); }

// Nested alphas of 0.5 and 0.5 give 0.25. A group that ignores its parents still contributes its
// own alpha before the walk stops.
float CanvasGroup::EffectiveAlpha(const Scenode* node) {
  float alpha = 1.0f;
  for (const Scenode* n = node; n != nullptr; n = n->parent()) {
    bool stop = false;
    for (Component* c : n->components()) {
      auto* group = dynamic_cast<CanvasGroup*>(c);
      if (group == nullptr || !group->isActiveAndEnabled()) continue;
      alpha *= group->m_Alpha;
      stop = stop || group->m_IgnoreParentGroups;
    }
    if (stop) break;
  }
  return alpha;
}

bool CanvasGroup::AllowsInteraction(const Scenode* node) {
  for (const Scenode* n = node; n != nullptr; n = n->parent()) {
    bool stop = false;
    for (Component* c : n->components()) {
      auto* group = dynamic_cast<CanvasGroup*>(c);
      if (group == nullptr || !group->isActiveAndEnabled()) continue;
      // Tested before the stop flag, so a non-interactable group blocks even when it ignores its
      // parents.
      if (!group->m_Interactable) return false;
      stop = stop || group->m_IgnoreParentGroups;
    }
    if (stop) break;
  }
  return true;
}

}  // namespace vg::engine
