/*
 * Tracks the selected node and picks which input module handles the frame. Update lets the modules
 * refresh, chooses one and hands it the frame through Process; RaycastAll gathers and sorts the
 * hits of the active raycasters. Selection changes go through SetSelectedGameObject, which tells
 * the old node and then the new one. The module list is filled on enable by UpdateModules, and
 * Update later only prunes it. The small accessors of the event data types are here too, as they
 * need the full types.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/log/Guarded.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/InputModules.h"
#include "engine/ui/Raycasters.h"
#include "engine/ui/SmallStableSort.h"
#include "engine/ui/UIRuntime.h"

namespace vg::engine {

Scenode* BaseEventData::selectedObject() const {
  return m_EventSystem ? m_EventSystem->currentSelectedGameObject() : nullptr;
}

BaseInputModule* BaseEventData::currentInputModule() const {
  return m_EventSystem ? m_EventSystem->currentInputModule() : nullptr;
}

void PointerEventData::SetPointerPress(Scenode* press) {
  // Pressing the same node again leaves lastPress alone. After A, B and B again, lastPress is
  // still A.
  if (pointerPress.Get() == press) return;
  lastPress = pointerPress;
  pointerPress = Ref<Scenode>(press);
}

Camera* PointerEventData::enterEventCamera() const {
  const BaseRaycaster* module = pointerCurrentRaycast.module.Get();
  return module != nullptr ? module->eventCamera() : nullptr;
}

Camera* PointerEventData::pressEventCamera() const {
  const BaseRaycaster* module = pointerPressRaycast.module.Get();
  return module != nullptr ? module->eventCamera() : nullptr;
}

EventSystem* EventSystem::current() {
  UIRuntime* ui = UIRuntime::Find();
  return ui ? ui->currentEventSystem() : nullptr;
}

BaseInputModule* EventSystem::currentInputModule() const { return m_CurrentInputModule.Get(); }

void EventSystem::OnEnable() {
  if (UIRuntime* ui = UIRuntime::Active()) ui->AddEventSystem(this);
  UpdateModules();
}

void EventSystem::OnDisable() {
  // The module is deactivated while this system is still registered, so it can still be found
  // through the runtime during the call.
  if (BaseInputModule* module = m_CurrentInputModule.Get()) {
    GuardedCall(module, [&] { module->DeactivateModule(); });
  }
  m_CurrentInputModule.Reset();
  if (UIRuntime* ui = UIRuntime::Find()) ui->RemoveEventSystem(this);
}

// Keeps the order of the node's components, and Update tries modules in that order, so an earlier
// component has priority.
void EventSystem::UpdateModules() {
  m_Modules.clear();
  if (node() == nullptr) return;
  for (Component* c : node()->components()) {
    auto* module = dynamic_cast<BaseInputModule*>(c);
    if (module != nullptr && module->isActiveAndEnabled()) m_Modules.emplace_back(module);
  }
}

void EventSystem::SetSelectedGameObject(Scenode* selected, BaseEventData* pointer) {
  // A select or deselect handler that asks for another selection is ignored, which keeps the two
  // notifications from nesting.
  if (m_Selecting) return;
  if (selected == m_Selected.Get()) return;
  m_Selecting = true;
  // Lowers the flag however the function is left, an exception included; a flag left raised would
  // block later selection changes.
  struct Clear {
    bool& flag;
    ~Clear() { flag = false; }
  } clear{m_Selecting};
  BaseEventData own(this);
  BaseEventData& data = pointer ? *pointer : own;
  if (Scenode* old = m_Selected.Get()) {
    // Sent while m_Selected is still the old node. The select event below goes out after the
    // switch, so its handlers see the new one.
    ExecuteEvents::Execute<IDeselectHandler>(old, data, ExecuteEvents::deselectHandler);
  }
  m_Selected = Ref<Scenode>(selected);
  if (selected != nullptr) {
    ExecuteEvents::Execute<ISelectHandler>(selected, data, ExecuteEvents::selectHandler);
  }
}

void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
  results.clear();
  UIRuntime* ui = UIRuntime::Find();
  if (ui == nullptr) return;
  const auto& raycasters = ui->raycasters();
  // By index: a raycaster may disable another.
  for (std::size_t i = 0; i < raycasters.size(); ++i) {
    BaseRaycaster* raycaster = raycasters[i];
    if (!raycaster->IsActive()) continue;
    GuardedCall(raycaster, [&] { raycaster->Raycast(eventData, results); });
  }
  // A stable sort keeps hits that compare equal in the order the raycasters added them.
  SmallStableSort(results.begin(), results.end(), RaycastComparer);
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  const BaseInputModule* module = m_CurrentInputModule.Get();
  return module != nullptr && module->IsPointerOverGameObject(pointerId);
}

void EventSystem::ChangeModule(BaseInputModule* module) {
  BaseInputModule* old = m_CurrentInputModule.Get();
  if (module == old) return;
  if (old != nullptr) GuardedCall(old, [&] { old->DeactivateModule(); });
  // The old module is told to stop while it is still the current one, and the new one is already
  // current when ActivateModule runs.
  m_CurrentInputModule = Ref<BaseInputModule>(module);
  if (module != nullptr) GuardedCall(module, [&] { module->ActivateModule(); });
}

void EventSystem::Update() {
  // Among several event systems, only the one the runtime names as current handles input this
  // frame.
  if (current() != this) return;
  std::erase_if(m_Modules, [](const Ref<BaseInputModule>& m) { return !m.IsAlive() || !m->isActiveAndEnabled(); });
  // Each listed module gets its update, not just the current one. The size is read again on each
  // turn, as in the loops below, in case a call alters the list.
  for (std::size_t i = 0; i < m_Modules.size(); ++i) {
    if (BaseInputModule* module = m_Modules[i].Get()) GuardedCall(module, [&] { module->UpdateModule(); });
  }
  if (!m_CurrentInputModule.IsAlive() || !m_CurrentInputModule->isActiveAndEnabled()) m_CurrentInputModule.Reset();
  bool changed = false;
  for (std::size_t i = 0; i < m_Modules.size(); ++i) {
    BaseInputModule* module = m_Modules[i].Get();
    if (module == nullptr || !module->IsModuleSupported()) continue;
    if (module->ShouldActivateModule()) {
      if (m_CurrentInputModule.Get() != module) ChangeModule(module);
      // Set even when the module was current already: it means that some module asked for the
      // frame.
      changed = true;
      break;
    }
  }
  // When no module asks, the current one stays. The first supported module is taken only if there
  // is none, so a system with a usable module is not left idle.
  if (!changed && m_CurrentInputModule.Get() == nullptr) {
    for (std::size_t i = 0; i < m_Modules.size(); ++i) {
      BaseInputModule* module = m_Modules[i].Get();
      if (module != nullptr && module->IsModuleSupported()) {
        ChangeModule(module);
        break;
      }
    }
  }
  if (BaseInputModule* module = m_CurrentInputModule.Get()) {
    module->Process();
    return;
  }
  // Reached only without a current module: the selected node still gets its per-frame event from
  // here.
  if (Scenode* selected = m_Selected.Get()) {
    BaseEventData data(this);
    ExecuteEvents::Execute<IUpdateSelectedHandler>(selected, data, ExecuteEvents::updateSelectedHandler);
  }
}

}  // namespace vg::engine
