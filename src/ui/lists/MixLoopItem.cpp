/*
 * Shows and hides a pooled item through its canvas group alone: the node's active state stays as
 * it was, and the visibility callback reports the change.
 */
#include "ui/lists/MixLoopItem.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/RectTransform.h"

namespace vg::ui {

void MixLoopItem::SetData(const core::ScriptValue& data, int index) {
  // The callback runs before the index is stored: meanwhile index() still gives the previous
  // value, which also stays if the callback throws.
  if (_onItemUpdate) _onItemUpdate(data, index);
  _index = index;
}

void MixLoopItem::SetPos(float x, float y) {
  if (engine::RectTransform* rect = rectTransform()) rect->SetAnchoredPosition({x, y});
}

engine::CanvasGroup* MixLoopItem::canvasGroup() {
  if (engine::CanvasGroup* group = m_CanvasGroup.Get()) return group;
  // The node is searched before a group is added, so one that came with the template is reused.
  engine::CanvasGroup* group = GetComponent<engine::CanvasGroup>();
  if (group == nullptr && node() != nullptr) group = node()->AddComponent<engine::CanvasGroup>();
  m_CanvasGroup = engine::Ref<engine::CanvasGroup>(group);
  return group;
}

void MixLoopItem::ApplyGroup(bool visible) {
  engine::CanvasGroup* group = canvasGroup();
  if (group == nullptr) return;
  group->SetAlpha(visible ? 1.0f : 0.0f);
  group->SetInteractable(visible);
  group->SetBlocksRaycasts(visible);
}

void MixLoopItem::Show() {
  ApplyGroup(true);
  ChangeState(true);
}

void MixLoopItem::Hide() {
  ApplyGroup(false);
  ChangeState(false);
}

void MixLoopItem::ChangeState(bool visible) {
  if (_onActiveChg) _onActiveChg(visible);
}

void MixLoopItem::OnDestroy() {
  _onItemUpdate = nullptr;
  _onActiveChg = nullptr;
}

}  // namespace vg::ui
