/*
 * Turns pointer drags into movement of an item and decides what becomes of the item on release.
 * OnBeginDrag records where pointer and item started, then either lends the gesture to a handler
 * further up or picks the item up through OnBeginDragInternal. From then on OnDrag places it
 * through SetLocalCursor, and OnEndDrag undoes the pick-up changes and reports whether it was
 * dropped. m_Dragging tells the two phases apart, and m_CurrentPosition is the position that
 * LateUpdate holds the item to.
 */
#include "ui/input/Draggable.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace vg::ui::KR::UISystem {
namespace {

using engine::InputButton;
using engine::PointerEventData;
using engine::Vector2;

// The first component on `node` or above it implementing T.
template <class T>
engine::Component* FindHandlerUpwards(engine::Scenode* node) {
  for (engine::Scenode* n = node; n != nullptr; n = n->parent()) {
    for (engine::Component* component : n->components()) {
      if (dynamic_cast<T*>(component) != nullptr) return component;
    }
  }
  return nullptr;
}

template <class T>
T* FindComponentUpwards(engine::Scenode* node) {
  for (engine::Scenode* n = node; n != nullptr; n = n->parent()) {
    if (T* found = n->GetComponent<T>()) return found;
  }
  return nullptr;
}

// Needs a non-null node; ParentChanged calls it for an existing parent.
bool HasLayoutGroup(engine::Scenode* node) {
  for (engine::Component* component : node->components()) {
    if (dynamic_cast<engine::ILayoutGroup*>(component) != nullptr) return true;
  }
  return false;
}

}  // namespace

// The parent handlers are kept as component references, so the interface is recovered by a cast at
// each use. An empty reference gives null, which callers take as no enclosing handler.
template <class T>
T* Draggable::ParentHandler(const engine::Ref<engine::Component>& handler) const {
  engine::Component* component = handler.Get();
  return component != nullptr ? dynamic_cast<T*>(component) : nullptr;
}

engine::RectTransform* Draggable::viewRect() {
  if (!m_ViewRect) m_ViewRect = node()->GetComponent<engine::RectTransform>();
  return m_ViewRect.Get();
}

// Adds a CanvasGroup when the node has none, so the result can be used without a null check.
engine::CanvasGroup* Draggable::canvasGroup() {
  if (!m_CanvasGroup) {
    m_CanvasGroup = node()->GetComponent<engine::CanvasGroup>();
    if (!m_CanvasGroup) m_CanvasGroup = node()->AddComponent<engine::CanvasGroup>();
  }
  return m_CanvasGroup.Get();
}

void Draggable::OnEnable() {
  engine::UIBehaviour::OnEnable();
  ParentChanged();
  Subscribe(true);
}

void Draggable::OnDisable() {
  Subscribe(false);
  engine::UIBehaviour::OnDisable();
}

// Detaches from the events remembered in the m_Subscribed members, not from the current m_On ones,
// because OnEndDrag and the Link copy replace the latter. Detaching comes first in both modes, so
// subscribing again moves the forwarding to the current events instead of doubling it.
void Draggable::Subscribe(bool add) {
  if (m_SubscribedStart) m_SubscribedStart->Remove(DraggableEvent::Handler::Bind(*this, &Draggable::OnStartDragLuaEvent));
  if (m_SubscribedDragging) m_SubscribedDragging->Remove(DraggingEvent::Handler::Bind(*this, &Draggable::OnDraggingLuaEvent));
  if (m_SubscribedEnd) m_SubscribedEnd->Remove(DragEndEvent::Handler::Bind(*this, &Draggable::OnEndDragLuaEvent));
  if (m_SubscribedDetection) {
    m_SubscribedDetection->Remove(DetectionEvent::Handler::Bind(*this, &Draggable::OnDetectionLuaEvent));
  }
  m_SubscribedStart = add ? m_OnStartDrag : nullptr;
  m_SubscribedDragging = add ? m_OnDragging : nullptr;
  m_SubscribedEnd = add ? m_OnEndDrag : nullptr;
  m_SubscribedDetection = add ? m_OnDetectionChanged : nullptr;
  if (!add) return;
  if (m_OnStartDrag) m_OnStartDrag->Add(DraggableEvent::Handler::Bind(*this, &Draggable::OnStartDragLuaEvent));
  if (m_OnDragging) m_OnDragging->Add(DraggingEvent::Handler::Bind(*this, &Draggable::OnDraggingLuaEvent));
  if (m_OnEndDrag) m_OnEndDrag->Add(DragEndEvent::Handler::Bind(*this, &Draggable::OnEndDragLuaEvent));
  if (m_OnDetectionChanged) {
    m_OnDetectionChanged->Add(DetectionEvent::Handler::Bind(*this, &Draggable::OnDetectionLuaEvent));
  }
}

void Draggable::OnTransformParentChanged() {
  engine::UIBehaviour::OnTransformParentChanged();
  ParentChanged();
}

// Runs on enable, on each parent change and after a drop. At rest it looks up the canvas and the
// enclosing handlers again; during a drag it leaves them alone, so they stay those of the place
// the item was taken from.
void Draggable::ParentChanged() {
  engine::RectTransform* rect = viewRect();
  if (rect == nullptr) return;
  if (m_Dragging) {
    // Keeps the distance travelled when the new parent gives the item other coordinates. Started
    // at x 100, now at 150 and read as 30 under the new parent: the start becomes 30 - (150 - 100)
    // = -20, so the next pointer position still counts the 50 already moved.
    m_ContentStartPosition = rect->anchoredPosition() - (m_CurrentPosition - m_ContentStartPosition);
  } else if (engine::Scenode* parent = node()->parent()) {
    m_RootCanvas = FindComponentUpwards<engine::Canvas>(parent);
    m_ParentBeginDragHandler = FindHandlerUpwards<engine::IBeginDragHandler>(parent);
    m_ParentDragHandler = FindHandlerUpwards<engine::IDragHandler>(parent);
    m_ParentEndDragHandler = FindHandlerUpwards<engine::IEndDragHandler>(parent);
    if (HasLayoutGroup(parent)) m_LayoutElement = node()->GetComponent<engine::LayoutElement>();
    if (!m_LayoutElement) m_LayoutElement = node()->AddComponent<engine::LayoutElement>();
  } else {
    m_RootCanvas = nullptr;
    m_ParentBeginDragHandler = nullptr;
    m_ParentDragHandler = nullptr;
    m_ParentEndDragHandler = nullptr;
  }
  m_CurrentPosition = rect->anchoredPosition();
}

// Converts the pointer position to the local space of the first canvas found from the parent
// upwards. Returns false without such a canvas or its rectangle.
bool Draggable::ToRootLocal(const PointerEventData& eventData, Vector2& local) const {
  const engine::Canvas* canvas = m_RootCanvas.Get();
  const engine::RectTransform* rect = canvas != nullptr ? canvas->node()->GetComponent<engine::RectTransform>() : nullptr;
  if (rect == nullptr) return false;
  return engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, eventData.position,
                                                                         eventData.pressEventCamera(), local);
}

void Draggable::OnBeginDrag(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left || !IsActive()) return;
  ToRootLocal(eventData, m_PointerStartLocalCursor);
  // The start is recorded even if the gesture goes to the parent next, because OnDrag may still
  // pick the item up later and then relies on these values.
  m_ContentStartPosition = viewRect()->anchoredPosition();
  m_WorldPosition = node()->position();
  // A threshold of (0, 0) means the item is picked up at once, even inside an enclosing drag
  // handler.
  if (auto* parent = ParentHandler<engine::IBeginDragHandler>(m_ParentBeginDragHandler);
      parent != nullptr && m_DragThreshold != Vector2(0, 0)) {
    parent->OnBeginDrag(eventData);
    return;
  }
  OnBeginDragInternal(eventData);
}

void Draggable::OnBeginDragInternal(PointerEventData& eventData) {
  if (m_DragMode == DragMode::Link) {
    // Link leaves the item where it is and drags a copy. The copy gets its settings and place
    // first, then starts its own drag through this same method.
    engine::Ref<engine::Scenode> copy = engine::Object::Instantiate(node(), node()->parent(), false);
    Draggable* clone = copy ? copy->GetComponent<Draggable>() : nullptr;
    if (clone == nullptr) return;
    engine::RectTransform* source = viewRect();
    engine::RectTransform* target = clone->viewRect();
    target->SetAnchorMin(source->anchorMin());
    target->SetAnchorMax(source->anchorMax());
    target->SetSizeDelta(source->sizeDelta());
    clone->m_Container = m_Container;
    clone->m_DraggingParent = m_DraggingParent;
    clone->m_TransformDetection = m_TransformDetection;
    clone->m_DragThreshold = m_DragThreshold;
    clone->m_DeltaMove = m_DeltaMove;
    clone->m_DeltaAdd = m_DeltaAdd;
    clone->m_DropDestroy = m_DropDestroy;
    clone->m_DetectionHide = m_DetectionHide;
    clone->SetParent(m_DraggingParent ? m_DraggingParent->node() : nullptr);
    copy->SetPosition(node()->position());
    // The enclosing view may have scrolled the item since the press. Shifting the start cursor by
    // the same amount keeps the grabbed point under the pointer. With equal scales: pressed at 200
    // on an item at 180 that then scrolled by 15, the copy starts at 195 with cursor 215, so a
    // pointer at 230 puts it at 210, still 20 behind.
    const engine::Vector3 moved = node()->position() - m_WorldPosition;
    clone->m_PointerStartLocalCursor = m_PointerStartLocalCursor + Vector2(moved.x, moved.y);
    clone->m_ContentStartPosition = target->anchoredPosition();
    // Detaches the copy from its own events before it takes over the item's. The item's forwarding
    // is already on the shared ones, so the copy does not subscribe to them here.
    clone->Subscribe(false);
    clone->m_OnStartDrag = m_OnStartDrag;
    clone->m_OnDragging = m_OnDragging;
    clone->m_OnEndDrag = m_OnEndDrag;
    clone->m_OnDetectionChanged = m_OnDetectionChanged;
    // Must precede the nested call: with Link still set, the copy would copy itself again without
    // end.
    clone->m_DragMode = DragMode::Copy;
    clone->OnBeginDragInternal(eventData);
    // Later drag and end events of this pointer go to the copy; the item itself never enters the
    // dragging state.
    eventData.pointerDrag = copy.Get();
    return;
  }
  // Set before SetParent, so that a parent change it causes takes the dragging branch of
  // ParentChanged and rebases the start position.
  m_Dragging = true;
  if (m_LayoutElement) m_LayoutElement->SetIgnoreLayout(true);
  SetParent(m_DraggingParent ? m_DraggingParent->node() : nullptr);
  // Raycasts must pass through the item, or it would cover the drop target under the pointer.
  canvasGroup()->SetBlocksRaycasts(false);
  SetLocalCursor(eventData, true);
  if (m_OnStartDrag) m_OnStartDrag->Invoke(this);
}

void Draggable::OnDrag(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left || !IsActive()) return;
  auto* parentDrag = ParentHandler<engine::IDragHandler>(m_ParentDragHandler);
  if (!m_Dragging && parentDrag != nullptr) {
    bool exceeded = false;
    // Each axis is tested by itself, in screen pixels from the press and regardless of direction;
    // a zero axis never triggers. With (0, 30), a sideways pull of 200 stays with the parent, a
    // vertical one of 30 does too, and 31 takes the item out.
    for (int axis = 0; axis < 2; ++axis) {
      const float threshold = axis == 0 ? m_DragThreshold.x : m_DragThreshold.y;
      if (engine::Mathf::Approximately(threshold, 0)) continue;
      const Vector2 moved = eventData.position - eventData.pressPosition;
      const float distance = std::abs(axis == 0 ? moved.x : moved.y);
      if (distance > std::abs(threshold)) exceeded = true;
    }
    if (!exceeded) {
      parentDrag->OnDrag(eventData);
      return;
    }
    // The parent has been following this gesture, so its drag is ended before the item takes over.
    if (auto* parentEnd = ParentHandler<engine::IEndDragHandler>(m_ParentEndDragHandler)) parentEnd->OnEndDrag(eventData);
    OnBeginDragInternal(eventData);
    return;
  }
  SetLocalCursor(eventData, false);
  engine::RectTransform* detection = m_TransformDetection.Get();
  // Without a detection area the pointer counts as outside. As m_InsideDetection starts out true,
  // the first drag then reports a change to false.
  SetInsideDetection(detection != nullptr && engine::RectTransformUtility::RectangleContainsScreenPoint(
                                                  *detection, eventData.position, eventData.pressEventCamera()));
  if (m_OnDragging) m_OnDragging->Invoke(&eventData);
}

void Draggable::SetLocalCursor(PointerEventData& eventData, bool reset) {
  if (reset) m_CurrentDelta = m_DeltaMove;
  Vector2 local;
  if (!ToRootLocal(eventData, local)) return;
  // Start position plus pointer travel, so the item does not jump to centre on the pointer.
  // Pressed at (200, 100) with the item at (50, 20), a pointer at (230, 90) gives (80, 10).
  const Vector2 position = local - m_PointerStartLocalCursor + m_ContentStartPosition;
  viewRect()->SetAnchoredPosition(position);
  m_CurrentPosition = position;
}

void Draggable::SetInsideDetection(bool inside) {
  // Listeners hear of changes, not of each drag step.
  if (inside == m_InsideDetection) return;
  m_InsideDetection = inside;
  if (m_DetectionHide) canvasGroup()->SetAlpha(inside ? 1.0f : 0.0f);
  if (m_OnDetectionChanged) m_OnDetectionChanged->Invoke(inside);
}

void Draggable::OnEndDrag(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  if (!m_Dragging) {
    if (auto* parentEnd = ParentHandler<engine::IEndDragHandler>(m_ParentEndDragHandler)) parentEnd->OnEndDrag(eventData);
    return;
  }
  // Cleared before ParentChanged runs below, which then looks up canvas and handlers for the new
  // place.
  m_Dragging = false;
  if (m_LayoutElement) m_LayoutElement->SetIgnoreLayout(false);
  canvasGroup()->SetBlocksRaycasts(true);
  engine::Scenode* enter = eventData.pointerEnter.Get();
  // A drop counts when the node under the pointer leads to a drop handler. The input module has
  // already run that handler by the time it sends the end of the drag.
  const bool dropped = enter != nullptr && engine::ExecuteEvents::GetEventHandler<engine::IDropHandler>(enter) != nullptr;
  engine::Ref<Draggable> self(this);
  if (dropped) {
    ParentChanged();
    if (m_OnEndDrag) m_OnEndDrag->Invoke(true, this);
    // A listener may have destroyed the item; nothing of it may be touched then.
    if (!self) return;
    Subscribe(false);
    // Fresh events cut a dropped copy loose from the item it came from, whose listeners would
    // otherwise hear of its later drags. The detection event stays shared.
    m_OnStartDrag = std::make_shared<DraggableEvent>();
    m_OnDragging = std::make_shared<DraggingEvent>();
    m_OnEndDrag = std::make_shared<DragEndEvent>();
    if (isActiveAndEnabled()) {
      // The detection event stays subscribed; the three new ones are not until re-enabled.
      m_SubscribedDetection = m_OnDetectionChanged;
      if (m_OnDetectionChanged) {
        m_OnDetectionChanged->Add(DetectionEvent::Handler::Bind(*this, &Draggable::OnDetectionLuaEvent));
      }
    }
    if (m_DropDestroy) engine::Object::Destroy(node());
    return;
  }
  bool destroyed = false;
  // A copy that missed every drop target has no place to return to and goes away; another item
  // returns to its container if one is set.
  if (m_DragMode == DragMode::Copy) {
    engine::Object::Destroy(node());
    destroyed = true;
  } else if (m_Container) {
    SetParent(m_Container->node());
  }
  if (m_OnEndDrag) m_OnEndDrag->Invoke(false, this);
  if (self && m_DropDestroy && !destroyed) engine::Object::Destroy(node());
}

void Draggable::SetParent(engine::Scenode* parent) {
  if (parent != nullptr) node()->SetParent(parent, true);
}

void Draggable::LateUpdate() {
  engine::RectTransform* rect = viewRect();
  if (rect == nullptr) return;
  const Vector2 position = rect->anchoredPosition();
  // While the layout is ignored, a position changed from elsewhere is pulled back to
  // m_CurrentPosition; otherwise the new position is accepted as the current one. The limit is on
  // the squared distance, so it means 0.00001 units.
  if ((!m_LayoutElement || m_LayoutElement->ignoreLayout()) && (position - m_CurrentPosition).sqrMagnitude() >= 1e-10f) {
    rect->SetAnchoredPosition(Vector2::Lerp(position, m_CurrentPosition, std::clamp(m_CurrentDelta, 0.0f, 1.0f)));
    // The share covered grows per frame, not per second. With 0.5 and 0.1, an item 100 units off
    // has 50 left after the first frame, 20 after the second and 6 after the third.
    if (m_CurrentDelta < 1) m_CurrentDelta = std::min(1.0f, m_CurrentDelta + m_DeltaAdd);
    return;
  }
  m_CurrentPosition = position;
}

void Draggable::OnStartDragLuaEvent(Draggable* draggable) { m_StartDragLuaEvent.Invoke(draggable); }
void Draggable::OnDraggingLuaEvent(PointerEventData* eventData) { m_DraggingLuaEvent.Invoke(eventData); }
void Draggable::OnEndDragLuaEvent(bool attach, Draggable* draggable) { m_EndDragLuaEvent.Invoke(attach, draggable); }
void Draggable::OnDetectionLuaEvent(bool isInside) { m_DetectionLuaEvent.Invoke(isInside); }

}  // namespace vg::ui::KR::UISystem
