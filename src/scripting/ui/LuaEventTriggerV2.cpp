/*
 * Adds script callbacks as trigger entries at run time and hands an event to the entry found for
 * its id, working on the m_Delegates list inherited from the base.
 */
#include "scripting/ui/LuaEventTriggerV2.h"

#include <string>

#include "engine/log/Logger.h"

namespace vg::scripting {

void LuaEventTriggerV2::AddEntry(int eventID, Callback callback) {
  // Ids run from 0 to 20, so 20 (EndPinch) is accepted, while -1 and 21 are logged and dropped
  // before the cast.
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
  const Entry* entry = Find(id);
  if (entry == nullptr) return;
  // Called from a copy: the callback may change the list.
  Callback callback = entry->callback;
  if (callback) callback(eventData);
}

}  // namespace vg::scripting
