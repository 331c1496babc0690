#include "engine/ui/EventSystem.h"

#include "engine/ui/ExecuteEvents.h"

namespace vg::engine {
namespace {
Ref<EventSystem> s_Current;
}

Scenode* BaseEventData::selectedObject() const {
  return m_EventSystem ? m_EventSystem->currentSelectedGameObject() : nullptr;
}

EventSystem* EventSystem::current() { return s_Current.Get(); }

void EventSystem::OnEnable() { s_Current = Ref<EventSystem>(this); }

void EventSystem::OnDisable() {
  if (s_Current.Get() == this) s_Current.Reset();
}

void EventSystem::SetSelectedGameObject(Scenode* selected) {
  if (m_Selecting) return;
  if (selected == m_Selected.Get()) return;
  m_Selecting = true;
  struct Clear {
    bool& flag;
    ~Clear() { flag = false; }
  } clear{m_Selecting};
  BaseEventData data(this);
  if (Scenode* old = m_Selected.Get()) {
    ExecuteEvents::Execute<IDeselectHandler>(old, data, ExecuteEvents::deselectHandler);
  }
  m_Selected = Ref<Scenode>(selected);
  if (selected != nullptr) {
    ExecuteEvents::Execute<ISelectHandler>(selected, data, ExecuteEvents::selectHandler);
  }
}

void EventSystem::Update() {
  if (Scenode* selected = m_Selected.Get()) {
    BaseEventData data(this);
    ExecuteEvents::Execute<IUpdateSelectedHandler>(selected, data,
                                                   ExecuteEvents::updateSelectedHandler);
  }
}

}  // namespace vg::engine
