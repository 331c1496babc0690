#pragma once

#include <memory>
#include <vector>
// What both event triggers share: every handler interface of the event system and the input
// module, each forwarding to Execute with the id of its name, and CanIgnore, which lets events
// without an entry pass on to the next handler up the hierarchy.

#include "engine/scene/Behaviour.h"
#include "engine/ui/EventHandlers.h"
#include "scripting/ui/LuaEventTriggerType.h"
#include "ui/input/IEventIgnoreHandler.h"
#include "engine/ui/PinchEvents.h"

namespace vg::scripting {

using engine::IBeginPinchHandler;
using engine::IEndPinchHandler;
using ui::IEventIgnoreHandler;
using engine::IInitializePotentialPinchHandler;
using engine::IPinchHandler;
using engine::PinchEventData;
using engine::TouchEventData;

class LuaEventTriggerHandlers : public engine::Behaviour,
                                public engine::IInitializePotentialPinchHandler,
                                public engine::IBeginPinchHandler,
                                public engine::IPinchHandler,
                                public engine::IEndPinchHandler,
                                public IEventIgnoreHandler,
                                public engine::IBeginDragHandler,
                                public engine::ICancelHandler,
                                public engine::IDeselectHandler,
                                public engine::IDragHandler,
                                public engine::IDropHandler,
                                public engine::IEndDragHandler,
                                public engine::IInitializePotentialDragHandler,
                                public engine::IMoveHandler,
                                public engine::IPointerClickHandler,
                                public engine::IPointerDownHandler,
                                public engine::IPointerEnterHandler,
                                public engine::IPointerExitHandler,
                                public engine::IPointerUpHandler,
                                public engine::IScrollHandler,
                                public engine::ISelectHandler,
                                public engine::ISubmitHandler,
                                public engine::IUpdateSelectedHandler {
 public:
  virtual void Execute(LuaEventTriggerType id, engine::BaseEventData* eventData) = 0;
  virtual bool HasTrigger(LuaEventTriggerType id) const = 0;

  using IEventIgnoreHandler::CanIgnore;
  bool CanIgnore(const std::type_info& handlerKind) const override;

  void OnInitializePotentialPinch(engine::TouchEventData& d) override { Execute(LuaEventTriggerType::InitializePotentialPinch, &d); }
  void OnBeginPinch(engine::PinchEventData& d) override { Execute(LuaEventTriggerType::BeginPinch, &d); }
  void OnPinch(engine::PinchEventData& d) override { Execute(LuaEventTriggerType::Pinch, &d); }
  void OnEndPinch(engine::PinchEventData& d) override { Execute(LuaEventTriggerType::EndPinch, &d); }
  void OnBeginDrag(engine::PointerEventData& d) override { Execute(LuaEventTriggerType::BeginDrag, &d); }
  void OnCancel(engine::BaseEventData& d) override { Execute(LuaEventTriggerType::Cancel, &d); }
  void OnDeselect(engine::BaseEventData& d) override { Execute(LuaEventTriggerType::Deselect, &d); }
  void OnDrag(engine::PointerEventData& d) override { Execute(LuaEventTriggerType::Drag, &d); }
  void OnDrop(engine::PointerEventData& d) override { Execute(LuaEventTriggerType::Drop, &d); }
  void OnEndDrag(engine::PointerEventData& d) override { Execute(LuaEventTriggerType::EndDrag, &d); }
  void OnInitializePotentialDrag(engine::PointerEventData& d) override { Execute(LuaEventTriggerType::InitializePotentialDrag, &d); }
  void OnMove(engine::AxisEventData& d) override { Execute(LuaEventTriggerType::Move, &d); }
  void OnPointerClick(engine::PointerEventData& d) override { Execute(LuaEventTriggerType::PointerClick, &d); }
  void OnPointerDown(engine::PointerEventData& d) override { Execute(LuaEventTriggerType::PointerDown, &d); }
  void OnPointerEnter(engine::PointerEventData& d) override { Execute(LuaEventTriggerType::PointerEnter, &d); }
  void OnPointerExit(engine::PointerEventData& d) override { Execute(LuaEventTriggerType::PointerExit, &d); }
  void OnPointerUp(engine::PointerEventData& d) override { Execute(LuaEventTriggerType::PointerUp, &d); }
  void OnScroll(engine::PointerEventData& d) override { Execute(LuaEventTriggerType::Scroll, &d); }
  void OnSelect(engine::BaseEventData& d) override { Execute(LuaEventTriggerType::Select, &d); }
  void OnSubmit(engine::BaseEventData& d) override { Execute(LuaEventTriggerType::Submit, &d); }
  void OnUpdateSelected(engine::BaseEventData& d) override { Execute(LuaEventTriggerType::UpdateSelected, &d); }

  // Each handler interface and the trigger id of the same name.
  static const TriggerTypeMappings s_TriggerTypeMappings;
};

// The entries of a trigger, in the order they were listed or added. The first entry of an id
// gets that id's events.
template <class Entry>
class LuaEventTriggerEntries : public LuaEventTriggerHandlers {
 public:
  std::vector<std::shared_ptr<Entry>>& Triggers() { return m_Delegates; }
  void SetTriggers(std::vector<std::shared_ptr<Entry>> triggers) { m_Delegates = std::move(triggers); }

  bool HasTrigger(LuaEventTriggerType id) const override { return Find(id) != nullptr; }

 protected:
  const Entry* Find(LuaEventTriggerType id) const {
    for (const auto& entry : m_Delegates) {
      if (entry && entry->eventID == id) return entry.get();
    }
    return nullptr;
  }

  std::vector<std::shared_ptr<Entry>> m_Delegates;
};

}  // namespace vg::scripting
