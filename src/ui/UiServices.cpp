#include "ui/UiServices.h"

#include "engine/loop/StartupHooks.h"
#include "engine/log/ProcessReset.h"
#include "ui/layout/LayoutTypes.h"
#include "ui/windows/UIManager.h"
#include "ui/windows/WindowTypes.h"

namespace vg::ui {

void RegisterUiServices() {
  engine::RegisterProcessReset("UIManager", &UIManager::ClearStateWithoutRuntime);
  RegisterWindowTypes();
  RegisterLayoutTypes();
  engine::StartupHooks::Register(engine::RuntimeInitializeLoadType::AfterSceneLoad, "UIManager.UpdateDefaultMaterial",
                                 &UIManager::UpdateDefaultMaterial);
}

}  // namespace vg::ui
