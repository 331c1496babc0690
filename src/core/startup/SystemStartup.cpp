/*
 * Creates a start-up's system once the root's phase matches, and prepares it before its first hook
 * that may use the root.
 */
#include "core/startup/SystemStartup.h"

#include "core/startup/GameManager.h"

namespace vg::core {

bool SystemStartup::Wakeup(GameManager& manager, engine::Ref<SystemBase>& system) {
  if (m_WakeupState != manager.state()) {
    system = nullptr;
    return false;
  }
  system = CreateSystem(manager);
  if (SystemBase* created = system.Get()) {
    created->SetHideFlags(engine::HideFlags::HideAndDontSave);
    // Manager and state must be set before OnStart, which may read both.
    created->SetManager(&manager);
    created->SetState(m_WakeupState);
    created->OnStart();
  }
  return true;
}

}  // namespace vg::core
