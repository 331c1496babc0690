#include "ui/UiServices.h"

#include "engine/log/ProcessReset.h"
#include "engine/object/TypeRegistry.h"
#include "ui/UIManager.h"
#include "ui/UIView.h"
#include "ui/follow/FollowTypes.h"

namespace vg::ui {

void RegisterUiServices() {
  engine::RegisterProcessReset("UIManager", &UIManager::ClearStateWithoutRuntime);
  engine::TypeRegistry& types = engine::TypeRegistry::Instance();
  types.Register<UIView, engine::Behaviour>("UIView");
  types.Register<UIPanel, UIView>("UIPanel").Field("m_Layer", &UIView::m_Layer);
  types.Register<UIRoot, engine::Behaviour>("UIRoot");
  RegisterFollowTypes();
}

}  // namespace vg::ui
