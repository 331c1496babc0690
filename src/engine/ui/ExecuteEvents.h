#pragma once
// Delivers UI events to the handlers on scene nodes.
//
//   ExecuteEvents::Execute<IPointerClickHandler>(node, data, ExecuteEvents::pointerClickHandler);
//   ExecuteEvents::ExecuteHierarchy<IPointerClickHandler>(hit, data, ...);  // bubbles up
//
// A handler receives events only while its node is active and, for behaviours, while it is
// enabled; that is checked again right before each call, so a handler destroyed or switched
// off by an earlier one on the same node is skipped. Handler exceptions pass to the caller,
// like any call into a component.

#include <stdexcept>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/EventHandlers.h"

namespace vg::engine::ExecuteEvents {

// Whether `component` takes events now (not while its destruction is pending).
inline bool ShouldSendToComponent(Component* component) {
  if (component->IsDestroyPending()) return false;
  if (component->node() == nullptr || !component->node()->activeInHierarchy()) return false;
  if (auto* behaviour = dynamic_cast<Behaviour*>(component)) return behaviour->isActiveAndEnabled();
  return true;
}

// The handlers of kind T on this node that take events now, in component order.
template <class T>
std::vector<T*> GetEventList(Scenode* node) {
  std::vector<T*> handlers;
  if (node == nullptr) return handlers;
  for (Component* component : node->components()) {
    if (auto* handler = dynamic_cast<T*>(component)) {
      if (ShouldSendToComponent(component)) handlers.push_back(handler);
    }
  }
  return handlers;
}

template <class T>
bool CanHandleEvent(Scenode* node) {
  if (node == nullptr) return false;
  for (Component* component : node->components()) {
    if (dynamic_cast<T*>(component) != nullptr && ShouldSendToComponent(component)) return true;
  }
  return false;
}

// The node itself or the nearest ancestor with a handler of kind T; nullptr when none.
template <class T>
Scenode* GetEventHandler(Scenode* node) {
  for (Scenode* n = node; n != nullptr; n = n->parent()) {
    if (CanHandleEvent<T>(n)) return n;
  }
  return nullptr;
}

// Calls every handler of kind T on the node. True when there was at least one.
template <class T, class Functor>
bool Execute(Scenode* node, BaseEventData& data, Functor&& functor) {
  // The list is taken first: a handler may add or remove components. Each entry keeps its
  // component by Ref and is asked again before its call: a handler may destroy, disable or
  // deactivate one that comes after it.
  const std::vector<T*> handlers = GetEventList<T>(node);
  std::vector<Ref<Component>> components;
  components.reserve(handlers.size());
  for (T* handler : handlers) components.emplace_back(dynamic_cast<Component*>(handler));
  for (std::size_t i = 0; i < handlers.size(); ++i) {
    Component* component = components[i].Get();
    if (component != nullptr && ShouldSendToComponent(component)) functor(*handlers[i], data);
  }
  return !handlers.empty();
}

// Executes on the node or its nearest ancestor that handles T; returns that node or nullptr.
template <class T, class Functor>
Scenode* ExecuteHierarchy(Scenode* node, BaseEventData& data, Functor&& functor) {
  Scenode* target = GetEventHandler<T>(node);
  if (target != nullptr) Execute<T>(target, data, functor);
  return target;
}

// Event data of the kind a handler expects; a mismatch is a programming error.
template <class D>
D& ValidateEventData(BaseEventData& data) {
  if (auto* typed = dynamic_cast<D*>(&data)) return *typed;
  throw std::invalid_argument("Invalid type of event data for this handler");
}

#define VG_EVENT_FUNCTOR(name, Interface, Method, Data)        \
  inline constexpr auto name = [](Interface& handler, BaseEventData& data) { \
    handler.Method(ValidateEventData<Data>(data));              \
  };

VG_EVENT_FUNCTOR(pointerEnterHandler, IPointerEnterHandler, OnPointerEnter, PointerEventData)
VG_EVENT_FUNCTOR(pointerExitHandler, IPointerExitHandler, OnPointerExit, PointerEventData)
VG_EVENT_FUNCTOR(pointerDownHandler, IPointerDownHandler, OnPointerDown, PointerEventData)
VG_EVENT_FUNCTOR(pointerUpHandler, IPointerUpHandler, OnPointerUp, PointerEventData)
VG_EVENT_FUNCTOR(pointerClickHandler, IPointerClickHandler, OnPointerClick, PointerEventData)
VG_EVENT_FUNCTOR(dragHandler, IDragHandler, OnDrag, PointerEventData)
VG_EVENT_FUNCTOR(dropHandler, IDropHandler, OnDrop, PointerEventData)
VG_EVENT_FUNCTOR(scrollHandler, IScrollHandler, OnScroll, PointerEventData)
VG_EVENT_FUNCTOR(updateSelectedHandler, IUpdateSelectedHandler, OnUpdateSelected, BaseEventData)
VG_EVENT_FUNCTOR(selectHandler, ISelectHandler, OnSelect, BaseEventData)
VG_EVENT_FUNCTOR(deselectHandler, IDeselectHandler, OnDeselect, BaseEventData)
VG_EVENT_FUNCTOR(moveHandler, IMoveHandler, OnMove, AxisEventData)
VG_EVENT_FUNCTOR(initializePotentialDragHandler, IInitializePotentialDragHandler,
                 OnInitializePotentialDrag, PointerEventData)
VG_EVENT_FUNCTOR(beginDragHandler, IBeginDragHandler, OnBeginDrag, PointerEventData)
VG_EVENT_FUNCTOR(endDragHandler, IEndDragHandler, OnEndDrag, PointerEventData)
VG_EVENT_FUNCTOR(submitHandler, ISubmitHandler, OnSubmit, BaseEventData)
VG_EVENT_FUNCTOR(cancelHandler, ICancelHandler, OnCancel, BaseEventData)

#undef VG_EVENT_FUNCTOR

}  // namespace vg::engine::ExecuteEvents
