#include "ui/lists/UIWrapDataContent.h"

#include "engine/scene/Scenode.h"
#include "ui/lists/UIWrapLayoutGroup.h"

namespace vg::ui {

UIWrapLayoutGroup* UIWrapDataContent::uiWrapLayoutGroup() const {
  return node() ? node()->GetComponent<UIWrapLayoutGroup>() : nullptr;
}

void UIWrapDataContent::SetDirty() {
  if (UIWrapLayoutGroup* group = uiWrapLayoutGroup()) group->SetDirty();
}

void UIWrapDataContent::AnimateRemoveItem(float addDuration, int index, std::function<void()> callback) {
  if (UIWrapLayoutGroup* group = uiWrapLayoutGroup()) group->AnimateRemoveItem(addDuration, index, std::move(callback));
}

void UIWrapDataContent::OnEnable() { SetDirty(); }

void UIWrapDataContent::OnDisable() { SetDirty(); }

}  // namespace vg::ui
