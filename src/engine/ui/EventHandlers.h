#pragma once
// The UI event system's handler kinds, one interface per event. A component receives an event
// kind by implementing its interface; ExecuteEvents finds and calls it.

#include "engine/ui/EventData.h"

namespace vg::engine {

// Common (virtual) base, so a component implementing many kinds is one handler object.
class IEventSystemHandler {
 public:
  virtual ~IEventSystemHandler() = default;
};

#define VG_EVENT_HANDLER(Interface, Method, Data)       \
  class Interface : public virtual IEventSystemHandler { \
   public:                                               \
    virtual void Method(Data& eventData) = 0;            \
  };

VG_EVENT_HANDLER(IPointerEnterHandler, OnPointerEnter, PointerEventData)
VG_EVENT_HANDLER(IPointerExitHandler, OnPointerExit, PointerEventData)
VG_EVENT_HANDLER(IPointerDownHandler, OnPointerDown, PointerEventData)
VG_EVENT_HANDLER(IPointerUpHandler, OnPointerUp, PointerEventData)
VG_EVENT_HANDLER(IPointerClickHandler, OnPointerClick, PointerEventData)
VG_EVENT_HANDLER(IDragHandler, OnDrag, PointerEventData)
VG_EVENT_HANDLER(IDropHandler, OnDrop, PointerEventData)
VG_EVENT_HANDLER(IScrollHandler, OnScroll, PointerEventData)
VG_EVENT_HANDLER(IUpdateSelectedHandler, OnUpdateSelected, BaseEventData)
VG_EVENT_HANDLER(ISelectHandler, OnSelect, BaseEventData)
VG_EVENT_HANDLER(IDeselectHandler, OnDeselect, BaseEventData)
VG_EVENT_HANDLER(IMoveHandler, OnMove, AxisEventData)
VG_EVENT_HANDLER(IInitializePotentialDragHandler, OnInitializePotentialDrag, PointerEventData)
VG_EVENT_HANDLER(IBeginDragHandler, OnBeginDrag, PointerEventData)
VG_EVENT_HANDLER(IEndDragHandler, OnEndDrag, PointerEventData)
VG_EVENT_HANDLER(ISubmitHandler, OnSubmit, BaseEventData)
VG_EVENT_HANDLER(ICancelHandler, OnCancel, BaseEventData)

#undef VG_EVENT_HANDLER

}  // namespace vg::engine
