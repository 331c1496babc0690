/*
 * Connects the UI layer to the engine at start-up: type registrations, a process reset, a scaler
 * look-up for the device layer and two start-up hooks. Nothing here needs a UI root yet, since the
 * look-up and the hooks are only stored for later.
 */
#include "ui/UiServices.h"

#include "device/info/FlexModeMgr.h"
#include "engine/log/ProcessReset.h"
#include "engine/loop/StartupHooks.h"
#include "engine/ui/CanvasScaler.h"
#include "ui/input/InputTypes.h"
#include "ui/layout/FollowTypes.h"
#include "ui/input/DragTypes.h"
#include "ui/keyboard/KeyboardHeightManager.h"
#include "ui/keyboard/KeyboardTypes.h"
#include "ui/layout/LayoutTypes.h"
#include "ui/lists/ListDataTypes.h"
#include "ui/lists/MixLoopTypes.h"
#include "ui/lists/ListFollowTypes.h"
#include "ui/lists/ListGroupTypes.h"
#include "ui/script/ScriptTypes.h"
#include "ui/windows/UIManager.h"
#include "ui/windows/UIRoot.h"
#include "ui/windows/WindowTypes.h"

namespace vg::ui {

void RegisterUiServices() {
  // Covers the state held while no runtime exists.
  engine::RegisterProcessReset("UIManager", &UIManager::ClearStateWithoutRuntime);
  RegisterWindowTypes();
  RegisterLayoutTypes();
  RegisterInputTypes();
  // The foldable-display manager takes the canvas scaler of the registered root.
  device::FlexModeMgr::SetUiRootScalerLookup([]() -> engine::CanvasScaler* {
    // The root is looked up at each call rather than captured, so the look-up can be installed
    // before a root wakes and follows a replaced one. Without a root it gives null.
    UIRoot* root = UIManager::root();
    return root != nullptr ? root->GetComponent<engine::CanvasScaler>() : nullptr;
  });
  // Only registers the callback; the load type names the start-up phase it belongs to.
  engine::StartupHooks::Register(engine::RuntimeInitializeLoadType::AfterSceneLoad, "UIManager.UpdateDefaultMaterial",
                                 &UIManager::UpdateDefaultMaterial);
  RegisterFollowTypes();
  RegisterScriptTypes();
  RegisterDragTypes();
  RegisterKeyboardTypes();
  RegisterListDataTypes();
  RegisterMixLoopTypes();
  RegisterListGroupTypes();
  RegisterListFollowTypes();
  // The engine's soft keyboard measures through the platform's keyboard provider.
  engine::StartupHooks::Register(engine::RuntimeInitializeLoadType::SubsystemRegistration,
                                 "KeyboardHeightManager.InstallSoftKeyboardHeight",
                                 &KR::KeyboardHeightManager::InstallSoftKeyboardHeight);
}

}  // namespace vg::ui
