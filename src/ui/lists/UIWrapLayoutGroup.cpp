#include "ui/lists/UIWrapLayoutGroup.h"

namespace vg::ui {

void UIWrapLayoutGroup::SetDirty() {}

void UIWrapLayoutGroup::AnimateRemoveItem(float, int, std::function<void()>) {}

}  // namespace vg::ui
