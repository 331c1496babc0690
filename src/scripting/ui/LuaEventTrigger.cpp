#include "scripting/ui/LuaEventTrigger.h"

namespace vg::scripting {

void LuaEventTrigger::Execute(LuaEventTriggerType id, engine::BaseEventData* eventData) {
  const Entry* entry = Find(id);
  if (entry == nullptr) return;
  // Raised after the walk, from a copy: a listener may change the list.
  std::shared_ptr<LuaEvent<engine::BaseEventData*>> callback = entry->callback;
  if (callback) callback->Invoke(eventData);
}

}  // namespace vg::scripting
