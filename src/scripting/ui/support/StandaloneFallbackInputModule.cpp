/*
 * Changes how the standalone module picks the receiver of a pointer event: the cached raycast hits
 * are searched in order, then the fallback target. ReleaseMouse sends the click itself before the
 * base class handles the rest of the release. The two pointer queries read the last pointer data
 * and change nothing.
 */
#include "scripting/ui/support/StandaloneFallbackInputModule.h"

#include "engine/scene/Scenode.h"

namespace vg::scripting {

namespace EE = engine::ExecuteEvents;
using engine::Scenode;

template <class T>
Scenode* StandaloneFallbackInputModule::WalkHits() const {
  // Each hit is climbed to the root before the next is tried, so a handler on an ancestor of the
  // first hit wins over one directly on the second.
  for (const engine::RaycastResult& hit : m_RaycastResultCache) {
    if (Scenode* target = FindTarget<T>(hit.node.Get())) return target;
  }
  return EE::GetEventHandler<T>(m_FallbackTarget.Get());
}

Scenode* StandaloneFallbackInputModule::FindPointerHandler(PointerHandler kind, engine::PointerEventData&, Scenode*) {
  switch (kind) {
    case PointerHandler::Down: return WalkHits<engine::IPointerDownHandler>();
    case PointerHandler::Click: return WalkHits<engine::IPointerClickHandler>();
    case PointerHandler::Drag: return WalkHits<engine::IDragHandler>();
    case PointerHandler::Drop: return WalkHits<engine::IDropHandler>();
    case PointerHandler::Scroll: return WalkHits<engine::IScrollHandler>();
  }
  return nullptr;
}

void StandaloneFallbackInputModule::ReleaseMouse(engine::PointerEventData& pointerEvent, Scenode* currentOverGo) {
  // The mouse clicks what it pressed, even released elsewhere.
  if (Scenode* click = pointerEvent.pointerClick.Get(); click != nullptr && pointerEvent.eligibleForClick) {
    // Cleared before any handler runs, so nothing later in the release still sees this press as
    // eligible for a click.
    pointerEvent.eligibleForClick = false;
    if (Scenode* press = pointerEvent.pointerPress.Get()) {
      EE::Execute<engine::IPointerUpHandler>(press, pointerEvent, EE::pointerUpHandler);
      // The up event has been sent by now, so the base release must no longer find a pressed node.
      pointerEvent.SetPointerPress(nullptr);
    }
    EE::Execute<engine::IPointerClickHandler>(click, pointerEvent, EE::pointerClickHandler);
    pointerEvent.pointerClick.Reset();
  }
  StandaloneInputModule::ReleaseMouse(pointerEvent, currentOverGo);
}

bool StandaloneFallbackInputModule::IsPointerOverScenodeDraggable(int pointerId) const {
  const engine::PointerEventData* last = GetLastPointerEventData(pointerId);
  Scenode* over = last != nullptr ? last->pointerEnter.Get() : nullptr;
  return over != nullptr && EE::GetEventHandler<engine::IDragHandler>(over) != nullptr;
}

Scenode* StandaloneFallbackInputModule::GetLastRaycastResult(int pointerId) const {
  const engine::PointerEventData* last = GetLastPointerEventData(pointerId);
  return last != nullptr ? last->pointerEnter.Get() : nullptr;
}

}  // namespace vg::scripting
