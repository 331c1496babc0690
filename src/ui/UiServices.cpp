#include "ui/UiServices.h"

#include "engine/log/ProcessReset.h"
#include "engine/math/MathJson.h"
#include "engine/object/TypeRegistry.h"
#include "ui/display/UISceneDisplay.h"
#include "ui/UIManager.h"
#include "ui/UIView.h"
#include "ui/layout/LayoutTypes.h"

namespace vg::ui {

void RegisterUiServices() {
  engine::RegisterProcessReset("UIManager", &UIManager::ClearStateWithoutRuntime);
  engine::TypeRegistry& types = engine::TypeRegistry::Instance();
  types.Register<UIView, engine::Behaviour>("UIView");
  types.Register<UIPanel, UIView>("UIPanel").Field("m_Layer", &UIView::m_Layer);
  types.Register<UIRoot, engine::Behaviour>("UIRoot");
  types.Register<UISceneDisplay, engine::Behaviour>("UISceneDisplay")
      .Field("_width", &UISceneDisplay::_width)
      .Field("_height", &UISceneDisplay::_height)
      .Field("_useDepth", &UISceneDisplay::_useDepth)
      .Field("_cameraPosition", &UISceneDisplay::_cameraPosition)
      .Field("_cameraRotation", &UISceneDisplay::_cameraRotation)
      .Field("_cullingMask", &UISceneDisplay::_cullingMask)
      .Field("_fov", &UISceneDisplay::_fov)
      .Field("_targetRendererData", &UISceneDisplay::_targetRendererData);
  RegisterLayoutTypes();
}

}  // namespace vg::ui
