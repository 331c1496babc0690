#include "scripting/ui/LuaEventTriggerV2.h"

#include <string>

#include "engine/log/Logger.h"

namespace vg::scripting {

const TriggerTypeMappings LuaEventTriggerV2::s_TriggerTypeMappings = MakeTriggerTypeMappings();

void LuaEventTriggerV2::AddEntry(int eventID, Callback callback) {
  if (eventID < 0 || eventID >= kLuaEventTriggerTypeCount) {
    engine::Debug::LogError("Invalid enum value " + std::to_string(eventID));
    return;
  }
  auto entry = std::make_shared<Entry>();
  entry->eventID = static_cast<LuaEventTriggerType>(eventID);
  entry->callback = std::move(callback);
  m_Delegates.push_back(std::move(entry));
}

void LuaEventTriggerV2::Execute(LuaEventTriggerType id, engine::BaseEventData* eventData) {
  Callback callback;
  for (const auto& entry : m_Delegates) {
    if (entry && entry->eventID == id) {
      callback = entry->callback;
      break;
    }
  }
  // Called after the walk: the callback may change the list.
  if (callback) callback(eventData);
}

bool LuaEventTriggerV2::HasTrigger(LuaEventTriggerType id) const {
  for (const auto& entry : m_Delegates) {
    if (entry && entry->eventID == id) return true;
  }
  return false;
}

}  // namespace vg::scripting
