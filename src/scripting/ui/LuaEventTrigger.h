#pragma once
// The template's event trigger: entries listed with the template, each with a LuaEvent taking
// the event data. The first entry of an event's id gets it; events without an entry pass on to
// the next handler up the hierarchy. Not reachable from Lua.

#include <memory>
#include <vector>

#include "scripting/events/LuaEvent.h"
#include "scripting/ui/LuaEventTriggerHandlers.h"

namespace vg::scripting {

class LuaEventTrigger final : public LuaEventTriggerHandlers {
 public:
  class Entry {
   public:
    LuaEventTriggerType eventID = LuaEventTriggerType::PointerClick;
    std::shared_ptr<LuaEvent<engine::BaseEventData*>> callback =
        std::make_shared<LuaEvent<engine::BaseEventData*>>();
  };

  std::vector<std::shared_ptr<Entry>>& Triggers() { return m_Delegates; }
  void SetTriggers(std::vector<std::shared_ptr<Entry>> triggers) { m_Delegates = std::move(triggers); }

  void Execute(LuaEventTriggerType id, engine::BaseEventData* eventData) override;
  bool HasTrigger(LuaEventTriggerType id) const override;

  static const TriggerTypeMappings s_TriggerTypeMappings;

 protected:
  const TriggerTypeMappings& Mappings() const override { return s_TriggerTypeMappings; }

 private:
  std::vector<std::shared_ptr<Entry>> m_Delegates;
};

}  // namespace vg::scripting
