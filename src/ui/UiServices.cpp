#include "ui/UiServices.h"

#include "engine/log/ProcessReset.h"
#include "ui/windows/UIManager.h"
#include "ui/windows/WindowTypes.h"

namespace vg::ui {

void RegisterUiServices() {
  engine::RegisterProcessReset("UIManager", &UIManager::ClearStateWithoutRuntime);
  RegisterWindowTypes();
}

}  // namespace vg::ui
