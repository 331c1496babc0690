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

class LuaEventTriggerV2 final : public LuaEventTriggerHandlers {
 public:
  using Callback = engine::Delegate<void(engine::BaseEventData*)>;

  class Entry {
   public:
    LuaEventTriggerType eventID = LuaEventTriggerType::PointerClick;
    Callback callback;
  };

  // Logs "Invalid enum value {0}" and adds nothing for an id outside 0..20.
  void AddEntry(int eventID, Callback callback);
  void RemoveAllListeners() { m_Delegates.clear(); }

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
