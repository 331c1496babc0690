/*
 * Makes list items from the template and passes layout requests on to the group of the same node;
 * without a group those requests do nothing.
 */
#include "ui/lists/UIWrapDataContent.h"

#include "engine/scene/Scenode.h"
#include "ui/lists/UIWrapItem.h"
#include "ui/lists/UIWrapLayoutGroup.h"

namespace vg::ui {

UIWrapLayoutGroup* UIWrapDataContent::uiWrapLayoutGroup() const {
  // Only a found group is remembered; while there is none, each call searches the node again.
  if (m_UIWrapLayoutGroup == nullptr && node() != nullptr) {
    m_UIWrapLayoutGroup = engine::Ref<UIWrapLayoutGroup>(node()->GetComponent<UIWrapLayoutGroup>());
  }
  return m_UIWrapLayoutGroup.Get();
}

void UIWrapDataContent::GetSizesOfRange(int axis, int count, float* out) {
  // Three floats per entry: entry 2 fills out[6], out[7] and out[8].
  for (int i = 0; i < count; ++i, out += 3) GetSizes(i, axis, out[0], out[1], out[2]);
}

void UIWrapDataContent::SetDirty() {
  if (UIWrapLayoutGroup* group = uiWrapLayoutGroup()) group->SetDirty();
}

UIWrapItem* UIWrapDataContent::CopyTemplate() {
  UIWrapItem* original = m_UIWrapItem.Get();
  if (original == nullptr || node() == nullptr) return nullptr;
  UIWrapItem* copy = engine::Object::Instantiate(original, node(), false).Get();
  if (copy == nullptr) return nullptr;
  // The template may be inactive (UIWrapDataContentT::Awake switches it off in a loaded scene), so
  // the copy is activated explicitly.
  copy->node()->SetActive(true);
  return copy;
}

UIWrapItem* UIWrapDataContent::GenerateItem() {
  UIWrapItem* item = CopyTemplate();
  // The event is raised here and not in CopyTemplate, so the hidden measuring copy of
  // UIWrapDataContentT goes unannounced.
  if (item != nullptr) m_OnItemGenerated.InvokeGuarded("UIWrapDataContent.onItemGenerated", item);
  return item;
}

void UIWrapDataContent::AnimateRemoveItem(float addDuration, int index, std::function<void()> callback) {
  if (UIWrapLayoutGroup* group = uiWrapLayoutGroup()) group->AnimateRemoveItem(addDuration, index, std::move(callback));
}

void UIWrapDataContent::OnEnable() { SetDirty(); }

void UIWrapDataContent::OnDisable() { SetDirty(); }

}  // namespace vg::ui
