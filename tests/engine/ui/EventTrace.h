/*
 * Turns pointer callbacks into strings in a vector that the test owns, so a test can compare a
 * whole sequence of events with one expected list. Each callback passes a short event word to one
 * logging method, which puts the node's name in front. Handlers on several nodes can share the
 * vector, and their entries then stand in the order of delivery.
 */
#pragma once
// A UI behaviour that records every pointer event it receives as "Name:Event".

#include <string>
#include <vector>

#include "engine/scene/Scenode.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/UIBehaviour.h"

namespace vg::test {

class EventTraceHandler final : public engine::UIBehaviour,
                                public engine::IPointerEnterHandler,
                                public engine::IPointerExitHandler,
                                public engine::IPointerDownHandler,
                                public engine::IPointerUpHandler,
                                public engine::IPointerClickHandler,
                                public engine::IInitializePotentialDragHandler,
                                public engine::IBeginDragHandler,
                                public engine::IDragHandler,
                                public engine::IEndDragHandler,
                                public engine::IDropHandler,
                                public engine::IScrollHandler {
 public:
  // Keeps the bare pointer without owning it: the vector must not be null and must outlive the
  // events the handler can get.
  explicit EventTraceHandler(std::vector<std::string>* trace) : m_Trace(trace) {}
  void OnPointerEnter(engine::PointerEventData&) override { Log("Enter"); }
  void OnPointerExit(engine::PointerEventData&) override { Log("Exit"); }
  void OnPointerDown(engine::PointerEventData&) override { Log("Down"); }
  void OnPointerUp(engine::PointerEventData&) override { Log("Up"); }
  // The click count is part of the entry, so the second click of a double click on node A reads
  // "A:Click2".
  void OnPointerClick(engine::PointerEventData& data) override {
    Log("Click" + std::to_string(data.clickCount));
  }
  void OnInitializePotentialDrag(engine::PointerEventData&) override { Log("InitDrag"); }
  void OnBeginDrag(engine::PointerEventData&) override { Log("BeginDrag"); }
  void OnDrag(engine::PointerEventData&) override { Log("Drag"); }
  void OnEndDrag(engine::PointerEventData&) override { Log("EndDrag"); }
  void OnDrop(engine::PointerEventData&) override { Log("Drop"); }
  void OnScroll(engine::PointerEventData&) override { Log("Scroll"); }

 private:
  void Log(const std::string& what) { m_Trace->push_back(node()->GetName() + ":" + what); }
  std::vector<std::string>* m_Trace;
};

}  // namespace vg::test
