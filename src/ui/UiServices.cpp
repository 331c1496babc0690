#include "ui/UiServices.h"

#include "device/info/FlexModeMgr.h"
#include "engine/log/ProcessReset.h"
#include "engine/loop/StartupHooks.h"
#include "engine/math/MathJson.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/CanvasScaler.h"
#include "ui/display/UISceneDisplay.h"
#include "ui/follow/FollowTypes.h"
#include "ui/layout/LayoutTypes.h"
#include "ui/windows/UIManager.h"
#include "ui/windows/UIRoot.h"
#include "ui/windows/WindowTypes.h"

namespace vg::ui {

void RegisterUiServices() {
  engine::RegisterProcessReset("UIManager", &UIManager::ClearStateWithoutRuntime);
  RegisterWindowTypes();
  engine::TypeRegistry& types = engine::TypeRegistry::Instance();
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
  // The foldable-display manager takes the canvas scaler of the registered root.
  device::FlexModeMgr::SetUiRootScalerLookup([]() -> engine::CanvasScaler* {
    UIRoot* root = UIManager::root();
    return root != nullptr ? root->GetComponent<engine::CanvasScaler>() : nullptr;
  });
  engine::StartupHooks::Register(engine::RuntimeInitializeLoadType::AfterSceneLoad, "UIManager.UpdateDefaultMaterial",
                                 &UIManager::UpdateDefaultMaterial);
  RegisterFollowTypes();
}

}  // namespace vg::ui
