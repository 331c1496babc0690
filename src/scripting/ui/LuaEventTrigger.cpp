#include "scripting/ui/LuaEventTrigger.h"

namespace vg::scripting {

const TriggerTypeMappings LuaEventTrigger::s_TriggerTypeMappings = MakeTriggerTypeMappings();

void LuaEventTrigger::Execute(LuaEventTriggerType id, engine::BaseEventData* eventData) {
  std::shared_ptr<LuaEvent<engine::BaseEventData*>> callback;
  bool found = false;
  for (const auto& entry : m_Delegates) {
    if (entry && entry->eventID == id) {
      callback = entry->callback;
      found = true;
      break;
    }
  }
  // Raised after the walk: a listener may change the list.
  if (found && callback) callback->Invoke(eventData);
}

bool LuaEventTrigger::HasTrigger(LuaEventTriggerType id) const {
  for (const auto& entry : m_Delegates) {
    if (entry && entry->eventID == id) return true;
  }
  return false;
}

}  // namespace vg::scripting
