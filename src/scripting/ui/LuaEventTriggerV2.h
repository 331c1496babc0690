#pragma once
// The scripts' event trigger: entries added at run time with plain callbacks taking the event
// data. The first entry of an event's id gets it (later ones with the same id never do); an
// entry without a callback still claims its event. Exposed to Lua: AddEntry,
// RemoveAllListeners, Triggers and the On... handlers.

#include <memory>
#include <vector>

#include "engine/base/Delegate.h"
#include "scripting/ui/LuaEventTriggerHandlers.h"

namespace vg::scripting {

class LuaEventTriggerV2Entry {
 public:
  LuaEventTriggerType eventID = LuaEventTriggerType::PointerClick;
  engine::Delegate<void(engine::BaseEventData*)> callback;
};

class LuaEventTriggerV2 final : public LuaEventTriggerEntries<LuaEventTriggerV2Entry> {
 public:
  using Entry = LuaEventTriggerV2Entry;
  using Callback = engine::Delegate<void(engine::BaseEventData*)>;

  // Logs "Invalid enum value {0}" and adds nothing for an id outside 0..20.
  void AddEntry(int eventID, Callback callback);
  void RemoveAllListeners() { m_Delegates.clear(); }

  void Execute(LuaEventTriggerType id, engine::BaseEventData* eventData) override;
};

}  // namespace vg::scripting
