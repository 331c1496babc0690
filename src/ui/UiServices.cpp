#include "ui/UiServices.h"

#include "engine/log/ProcessReset.h"
#include "engine/object/TypeRegistry.h"
#include "ui/UIManager.h"
#include "ui/UIView.h"

namespace vg::ui {

void RegisterUiServices() {
  engine::RegisterProcessReset("UIManager", &UIManager::ResetForTests);
  engine::TypeRegistry& types = engine::TypeRegistry::Instance();
  // "UIView" names the scripting layer's window placeholder, which ours extends.
  types.Register<UIPanel, scripting::UIView>("UIPanel").Field("m_Layer", &UIView::m_Layer);
  types.Register<UIRoot, engine::Behaviour>("UIRoot");
}

}  // namespace vg::ui
