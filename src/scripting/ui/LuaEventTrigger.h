#pragma once
// The template's event trigger: entries listed with the template, each with a LuaEvent taking
// the event data. The first entry of an event's id gets it; events without an entry pass on to
// the next handler up the hierarchy. Not reachable from Lua.

#include <memory>
#include <vector>

#include "scripting/events/LuaEvent.h"
#include "scripting/ui/LuaEventTriggerHandlers.h"

namespace vg::scripting {

class LuaEventTriggerEntry {
 public:
  LuaEventTriggerType eventID = LuaEventTriggerType::PointerClick;
  std::shared_ptr<LuaEvent<engine::BaseEventData*>> callback =
      std::make_shared<LuaEvent<engine::BaseEventData*>>();
};

class LuaEventTrigger final : public LuaEventTriggerEntries<LuaEventTriggerEntry> {
 public:
  using Entry = LuaEventTriggerEntry;

  void Execute(LuaEventTriggerType id, engine::BaseEventData* eventData) override;
};

}  // namespace vg::scripting
