/*
 * Drives touch, pinch and mouse input for the event system, offering events to the UI under the
 * pointer and then to a fallback target. Each frame Process handles all touches, or the mouse if
 * there are none. A pointer goes through StartPress and PressTargets when pressed, and
 * ReleaseTargets when let go; for touches, ProcessPinch runs before ProcessDrag because a pinch
 * takes its fingers out of dragging. Pointer data is owned by m_PointerData, and by m_Retired once
 * a touch has ended, while the pinch and m_InputPointerEvent hold plain pointers into it.
 */
#include "ui/input/StandaloneFallbackInputModule.h"

#include <algorithm>

#include "engine/app/Screen.h"
#include "engine/input/Input.h"
#include "engine/loop/Application.h"
#include "engine/loop/Runtime.h"
#include "engine/loop/Time.h"
#include "engine/math/Mathf.h"
#include "engine/ui/EventSystem.h"

namespace vg::ui {

namespace EE = engine::ExecuteEvents;
using engine::Input;
using engine::PointerEventData;
using engine::Scenode;
using engine::Vector2;

// Null without a runtime, so it suits paths that may run during shutdown; Current is for those
// that need the state.
FallbackInputState* FallbackInputState::Find() {
  engine::Runtime* runtime = engine::Runtime::TryCurrent();
  return runtime != nullptr ? runtime->FindExtension<FallbackInputState>() : nullptr;
}

FallbackInputState& FallbackInputState::Current() { return engine::Runtime::Current().Extension<FallbackInputState>(); }

// ---- queries ----

bool StandaloneFallbackInputModule::IsPointerOverScenodeDraggable(int pointerId) const {
  const PointerEventData* last = GetLastPointerEventData(pointerId);
  Scenode* over = last != nullptr ? last->pointerEnter.Get() : nullptr;
  return over != nullptr && HandlerOf<engine::IDragHandler>(over) != nullptr;
}

Scenode* StandaloneFallbackInputModule::GetLastRaycastResult(int pointerId) const {
  const PointerEventData* last = GetLastPointerEventData(pointerId);
  return last != nullptr ? last->pointerEnter.Get() : nullptr;
}

// ---- activation ----

void StandaloneFallbackInputModule::OnEnable() {
  engine::StandaloneInputModule::OnEnable();
  // A pinch in progress is forgotten.
  m_PinchEventData = std::make_unique<engine::PinchEventData>(eventSystem());
}

bool StandaloneFallbackInputModule::ShouldActivateModule() const {
  if (!isActiveAndEnabled()) return false;
  if (engine::StandaloneInputModule::ShouldActivateModule()) return true;
  // Mouse movement between the last two updates is enough to activate the module.
  return (m_MousePosition - m_LastMousePosition).sqrMagnitude() > 0.0f;
}

void StandaloneFallbackInputModule::ActivateModule() {
  if (!engine::Application::isFocused()) return;
  engine::StandaloneInputModule::ActivateModule();
  m_MousePosition = Input::mousePosition();
  // Both positions start equal, so the way the mouse went before activation does not count as
  // movement.
  m_LastMousePosition = m_MousePosition;
}

void StandaloneFallbackInputModule::DeactivateModule() {
  engine::StandaloneInputModule::DeactivateModule();
  m_InputPointerEvent = nullptr;
  // The pinch data may point at retired touches, so it is replaced before they are freed.
  m_PinchEventData = std::make_unique<engine::PinchEventData>(eventSystem());
  m_Retired.clear();
}

void StandaloneFallbackInputModule::UpdateModule() {
  if (engine::Application::isFocused()) {
    m_LastMousePosition = m_MousePosition;
    m_MousePosition = Input::mousePosition();
    return;
  }
  // Losing the focus in mid-drag finishes the drag at the last known hit, so the drag target gets
  // its end event instead of staying picked up. A press that has not become a drag is just
  // forgotten.
  if (PointerEventData* event = m_InputPointerEvent; event != nullptr && event->pointerDrag.Get() != nullptr && event->dragging) {
    ReleaseMouse(*event, event->pointerCurrentRaycast.node.Get());
  }
  m_InputPointerEvent = nullptr;
}

// ---- frame ----

void StandaloneFallbackInputModule::Process() {
  if (!engine::Application::isFocused()) return;
  bool usedEvent = SendUpdateEventToSelectedObject();
  // The mouse is read when no touch is down, so one finger is not handled a second time as a
  // mouse.
  if (!ProcessTouchEvents() && Input::mousePresent()) ProcessMouseEvent();
  engine::EventSystem* system = eventSystem();
  if (system != nullptr && system->sendNavigationEvents) {
    // Navigation runs if the selected object did not use the update event, and submit if the move
    // did not use it either.
    if (!usedEvent) usedEvent |= SendMoveEventToSelectedObject();
    if (!usedEvent) SendSubmitEventToSelectedObject();
  }
  FreeRetired();
}

bool StandaloneFallbackInputModule::InsideScreen(Vector2 position) {
  // The edges are inclusive: on a screen 1920 wide, x = 1920 is still inside.
  return position.x >= 0 && position.y >= 0 && position.x <= static_cast<float>(engine::Screen::width()) &&
         position.y <= static_cast<float>(engine::Screen::height());
}

float StandaloneFallbackInputModule::DragThreshold() const {
  const engine::EventSystem* system = eventSystem();
  return system != nullptr ? static_cast<float>(system->pixelDragThreshold) : 10.0f;
}

// Takes a touch out of the live table but keeps its data alive, as the pinch may still point at
// it. m_InputPointerEvent is cleared if it refers to this touch.
void StandaloneFallbackInputModule::RetirePointerData(int pointerId) {
  auto it = m_PointerData.find(pointerId);
  if (it == m_PointerData.end()) return;
  if (m_InputPointerEvent == it->second.get()) m_InputPointerEvent = nullptr;
  m_Retired.push_back(std::move(it->second));
  m_PointerData.erase(it);
}

// Frees the retired touches that the pinch no longer names as one of its two fingers. The others
// wait for a later frame.
void StandaloneFallbackInputModule::FreeRetired() {
  std::erase_if(m_Retired, [this](const std::unique_ptr<PointerEventData>& data) {
    if (m_PinchEventData == nullptr) return true;
    const PointerEventData* start = m_PinchEventData->pinchStart;
    const PointerEventData* end = m_PinchEventData->pinchEnd;
    return data.get() != start && data.get() != end;
  });
}

// ---- touches ----

bool StandaloneFallbackInputModule::ProcessTouchEvents() {
  if (m_PinchEventData == nullptr) m_PinchEventData = std::make_unique<engine::PinchEventData>(eventSystem());
  engine::PinchEventData& pinch = *m_PinchEventData;
  pinch.touches.clear();
  const int count = Input::touchCount();
  // Presses, releases and moves of all fingers are settled before any pinch or drag, since the
  // pinch needs the full set of touches still down. A released finger is retired and not added to
  // that set.
  for (int i = 0; i < count; ++i) {
    const engine::Touch touch = Input::GetTouch(i);
    if (touch.type == engine::TouchType::Indirect) continue;
    bool pressed = false;
    bool released = false;
    engine::TouchEventData& event = GetTouchPointerEventData(touch, pressed, released);
    ProcessTouchPress(event, pressed, released);
    if (released) {
      RetirePointerData(event.pointerId);
    } else {
      ProcessMove(event);
      pinch.touches.push_back(&event);
    }
    // The handler lookups work on the hits of the current touch, so these are kept until it is
    // done and then cleared, or the next finger could act on them.
    m_RaycastResultCache.clear();
  }
  ProcessPinch();
  for (engine::TouchEventData* touch : pinch.touches) ProcessDrag(*touch);
  return Input::touchCount() > 0;
}

engine::TouchEventData& StandaloneFallbackInputModule::GetTouchPointerEventData(const engine::Touch& touch, bool& pressed,
                                                                        bool& released) {
  auto it = m_PointerData.find(touch.fingerId);
  // Data under this id that is not touch data is retired and replaced, which makes the cast below
  // valid.
  bool created = it == m_PointerData.end() || dynamic_cast<engine::TouchEventData*>(it->second.get()) == nullptr;
  if (created) {
    auto data = std::make_unique<engine::TouchEventData>(eventSystem());
    data->pointerId = touch.fingerId;
    if (it != m_PointerData.end()) {
      RetirePointerData(touch.fingerId);
    }
    it = m_PointerData.insert_or_assign(touch.fingerId, std::move(data)).first;
  }
  auto& event = static_cast<engine::TouchEventData&>(*it->second);
  event.Reset();
  // A finger seen for the first time counts as pressed even if its Began phase was missed, so that
  // it has press targets before it moves or ends.
  pressed = created || touch.phase == engine::TouchPhase::Began;
  released = touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled;
  if (created) event.position = touch.position;
  // Movement since the previous frame: from x 100 to 112 gives 12. In the frame of the press it is
  // zero.
  event.delta = pressed ? Vector2::zero : touch.position - event.position;
  event.position = touch.position;
  event.button = engine::InputButton::Left;
  // A cancelled touch, or one off the screen, hits nothing.
  if (touch.phase == engine::TouchPhase::Canceled || !InsideScreen(event.position)) {
    event.pointerCurrentRaycast.Clear();
  } else if (engine::EventSystem* system = eventSystem()) {
    system->RaycastAll(event, m_RaycastResultCache);
    event.pointerCurrentRaycast = FindFirstRaycast(m_RaycastResultCache);
  }
  return event;
}

// Must run before PressTargets. It fixes the point from which the drag distance is measured and
// drops a selection that the press leaves behind.
void StandaloneFallbackInputModule::StartPress(PointerEventData& event) {
  event.eligibleForClick = true;
  event.delta = Vector2::zero;
  event.dragging = false;
  event.useDragThreshold = true;
  event.pressPosition = event.position;
  event.pointerPressRaycast = event.pointerCurrentRaycast;
  DeselectIfSelectionChanged(event.pointerCurrentRaycast.node.Get(), event);
}

void StandaloneFallbackInputModule::PressTargets(PointerEventData& event) {
  Scenode* over = event.pointerCurrentRaycast.node.Get();
  Scenode* down = ExecuteHierarchyOrFallback<engine::IPointerDownHandler>(event, EE::pointerDownHandler);
  Scenode* click = GetEventHandlerOrFallback<engine::IPointerClickHandler>();
  // If no handler takes the press itself, the click handler becomes the press target, so it can
  // still receive the pointer-up.
  if (down == nullptr) down = click;
  const double now = engine::Time::unscaledTimeAsDouble();
  // Time is measured from press to press on the same target. With a limit of 0.3 s, a press 0.2 s
  // after the first counts 2, and one 0.5 s after it starts again at 1.
  if (down != nullptr && down == event.lastPress.Get()) {
    // The frame clock's sums are not exact: a press 0.3 s after the last is not a double click.
    event.clickCount = now - event.clickTime < kDoubleClickTime - 1e-6 ? event.clickCount + 1 : 1;
  } else {
    event.clickCount = 1;
  }
  event.clickTime = now;
  event.SetPointerPress(down);
  event.rawPointerPress = engine::Ref<Scenode>(over);
  event.pointerClick = engine::Ref<Scenode>(click);
  event.clickTime = now;
  event.pointerDrag = engine::Ref<Scenode>(GetEventHandlerOrFallback<engine::IDragHandler>());
  if (Scenode* drag = event.pointerDrag.Get()) {
    // Sent at the press, before it is known whether the pointer will move far enough to drag.
    EE::Execute<engine::IInitializePotentialDragHandler>(drag, event, EE::initializePotentialDragHandler);
  }
}

// The target gets its pointer-up but no click: both the touch and the mouse release require
// eligibleForClick.
void StandaloneFallbackInputModule::CancelPress(PointerEventData& event) {
  if (Scenode* press = event.pointerPress.Get()) EE::Execute<engine::IPointerUpHandler>(press, event, EE::pointerUpHandler);
  event.eligibleForClick = false;
  event.SetPointerPress(nullptr);
  event.rawPointerPress.Reset();
}

// The order is pointer-up, click, drop, end of drag. The drop comes before the end so that the
// dragged object can learn the outcome; Draggable reports it from its end handler.
void StandaloneFallbackInputModule::ReleaseTargets(PointerEventData& event, bool click) {
  if (Scenode* press = event.pointerPress.Get()) EE::Execute<engine::IPointerUpHandler>(press, event, EE::pointerUpHandler);
  if (click) {
    if (Scenode* target = event.pointerClick.Get()) EE::Execute<engine::IPointerClickHandler>(target, event, EE::pointerClickHandler);
  }
  const bool dragged = event.pointerDrag.Get() != nullptr && event.dragging;
  if (dragged) ExecuteHierarchyOrFallback<engine::IDropHandler>(event, EE::dropHandler);
  event.eligibleForClick = false;
  event.SetPointerPress(nullptr);
  event.rawPointerPress.Reset();
  event.pointerClick.Reset();
  if (dragged) {
    // Looked up again because the drop handler may have destroyed the dragged object.
    if (Scenode* drag = event.pointerDrag.Get()) EE::Execute<engine::IEndDragHandler>(drag, event, EE::endDragHandler);
  }
  event.dragging = false;
  event.pointerDrag.Reset();
}

void StandaloneFallbackInputModule::ProcessTouchPress(PointerEventData& pointerEvent, bool pressed, bool released) {
  auto& touch = static_cast<engine::TouchEventData&>(pointerEvent);
  // Both flags can be set in one call, for a tap first seen when it has already ended; it then
  // gets its press and its release in turn.
  if (pressed) {
    StartPress(touch);
    Scenode* over = touch.pointerCurrentRaycast.node.Get();
    if (touch.pointerEnter.Get() != over) {
      HandlePointerExitAndEnter(touch, over);
      touch.pointerEnter = engine::Ref<Scenode>(over);
    }
    PressTargets(touch);
    touch.pointerPinch = engine::Ref<Scenode>(GetEventHandlerOrFallback<engine::IPinchHandler>());
    if (Scenode* pinchTarget = touch.pointerPinch.Get()) {
      EE::Execute<engine::IInitializePotentialPinchHandler>(pinchTarget, touch,
                                                    engine::PinchExecuteEvents::initializePotentialPinchHandler);
    }
  }
  if (released) {
    // A touch clicks only over the click handler it pressed (this frame's hits of the touch).
    Scenode* click = touch.pointerClick.Get();
    const bool clicks = click != nullptr && touch.eligibleForClick &&
                        click == GetEventHandlerOrFallback<engine::IPointerClickHandler>();
    ReleaseTargets(touch, clicks);
    engine::PinchEventData& pinch = *m_PinchEventData;
    // Lifting either finger of a running pinch ends it.
    if (pinch.HasPinch(&touch) && pinch.pointerPinch.Get() != nullptr && pinch.pinching()) {
      EE::Execute<engine::IEndPinchHandler>(pinch.pointerPinch.Get(), pinch, engine::PinchExecuteEvents::endPinchHandler);
      pinch.SetPinching(false);
    }
    // Comes after ReleaseTargets, because Draggable::OnEndDrag reads pointerEnter to tell whether
    // it was dropped on a target.
    if (Scenode* enter = touch.pointerEnter.Get()) EE::Execute<engine::IPointerExitHandler>(enter, touch, EE::pointerExitHandler);
    touch.pointerEnter.Reset();
    touch.hovered.clear();
  }
  m_InputPointerEvent = &touch;
}

void StandaloneFallbackInputModule::ProcessPinch() {
  engine::PinchEventData& pinch = *m_PinchEventData;
  if (pinch.Prepare()) {
    // The drag threshold counts from here, for a new pair and for the finger left over.
    for (engine::TouchEventData* finger : {pinch.pinchStart, pinch.pinchEnd}) {
      if (finger != nullptr) finger->pressPosition = finger->position;
    }
  }
  if (pinch.pinching() && pinch.pointerPinch.Get() == nullptr) pinch.SetPinching(false);  // target destroyed
  if (!pinch.IsPointerMoving() || Input::cursorLocked() || pinch.pointerPinch.Get() == nullptr) return;
  // Once the pair moves on a pinch target, single-finger drags are ended first, even if the pinch
  // has not yet passed its own threshold.
  for (engine::TouchEventData* finger : {pinch.pinchStart, pinch.pinchEnd}) {
    if (finger == nullptr || !finger->dragging) continue;
    if (Scenode* drag = finger->pointerDrag.Get()) EE::Execute<engine::IEndDragHandler>(drag, *finger, EE::endDragHandler);
    finger->dragging = false;
  }
  if (!pinch.pinching() && pinch.ShouldStartPinch(DragThreshold())) {
    if (Scenode* target = pinch.pointerPinch.Get()) EE::Execute<engine::IBeginPinchHandler>(target, pinch, engine::PinchExecuteEvents::beginPinchHandler);
    pinch.SetPinching(true);
  }
  if (!pinch.pinching()) return;
  for (engine::TouchEventData* finger : {pinch.pinchStart, pinch.pinchEnd}) {
    // A finger that pressed something other than the pinch target, such as a button on it, must
    // not click when lifted after the pinch.
    if (finger != nullptr && finger->pointerPress.Get() != pinch.pointerPinch.Get()) CancelPress(*finger);
  }
  pinch.CalculateDelta();
  // The target is read again, as the begin handler may have destroyed it.
  if (Scenode* target = pinch.pointerPinch.Get()) EE::Execute<engine::IPinchHandler>(target, pinch, engine::PinchExecuteEvents::pinchHandler);
}

void StandaloneFallbackInputModule::ProcessDrag(engine::TouchEventData& touch) {
  Scenode* drag = touch.pointerDrag.Get();
  if (!touch.IsPointerMoving() || Input::cursorLocked() || drag == nullptr || touch.pinching) return;
  // An object that is the pinch target gets no drags while it is one.
  if (drag == m_PinchEventData->pointerPinch.Get()) return;
  if (!touch.dragging &&
      engine::PinchEventData::ShouldStartDrag(touch.pressPosition, touch.position, DragThreshold(), touch.useDragThreshold)) {
    EE::Execute<engine::IBeginDragHandler>(drag, touch, EE::beginDragHandler);
    touch.dragging = true;
  }
  // A drag that began on a child, such as a button in a scroll view, cancels the child's press.
  // Where one object is both press and drag target, as with JobComponent, the click survives.
  if (touch.dragging && touch.pointerPress.Get() != touch.pointerDrag.Get()) CancelPress(touch);
  // pointerDrag is read again because the begin handler may redirect it, as a Draggable in Link
  // mode does to its copy.
  if (Scenode* target = touch.pointerDrag.Get()) EE::Execute<engine::IDragHandler>(target, touch, EE::dragHandler);
}

// Keeps the selection if the select handler hit is the selected object or lies below it, and
// clears it otherwise, also when there is no select handler. The node passed in is not used.
void StandaloneFallbackInputModule::DeselectIfSelectionChanged(Scenode*, engine::BaseEventData& pointerEvent) {
  engine::EventSystem* system = eventSystem();
  if (system == nullptr) return;
  Scenode* selected = system->currentSelectedGameObject();
  for (Scenode* n = GetEventHandlerOrFallback<engine::ISelectHandler>(); n != nullptr; n = n->parent()) {
    if (n == selected) return;
  }
  system->SetSelectedGameObject(nullptr, &pointerEvent);
}

// ---- mouse ----

engine::PointerInputModule::MouseState& StandaloneFallbackInputModule::GetMousePointerEventData(int) {
  bool created = false;
  PointerEventData& left = GetPointerData(kMouseLeftId, created);
  left.Reset();
  const Vector2 position = Input::mousePosition();
  if (created) left.position = position;
  if (Input::cursorLocked()) {
    // A locked cursor is put outside the screen, so the test below skips the raycast and the mouse
    // hits nothing.
    left.position = Vector2(-1, -1);
    left.delta = Vector2::zero;
  } else {
    left.delta = position - left.position;
    left.position = position;
  }
  left.scrollDelta = Input::mouseScrollDelta();
  left.button = engine::InputButton::Left;
  if (engine::EventSystem* system = eventSystem(); system != nullptr && InsideScreen(left.position)) {
    system->RaycastAll(left, m_RaycastResultCache);
    left.pointerCurrentRaycast = FindFirstRaycast(m_RaycastResultCache);
  } else {
    left.pointerCurrentRaycast.Clear();
  }
  return FillMouseButtons(left);
}

void StandaloneFallbackInputModule::ProcessScroll(PointerEventData& leftData) {
  if (!engine::Mathf::Approximately(leftData.scrollDelta.sqrMagnitude(), 0.0f) && InsideScreen(leftData.position)) {
    ExecuteHierarchyOrFallback<engine::IScrollHandler>(leftData, EE::scrollHandler);
  }
}

void StandaloneFallbackInputModule::ProcessMousePress(ButtonState& state) {
  PointerEventData& event = *state.data;
  Scenode* over = event.pointerCurrentRaycast.node.Get();
  if (state.PressedThisFrame()) {
    StartPress(event);
    PressTargets(event);
    m_InputPointerEvent = &event;
  }
  // Checked after the press, so that a press and release within one frame still make a complete
  // click.
  if (state.ReleasedThisFrame()) ReleaseMouse(event, over);
}

void StandaloneFallbackInputModule::ReleaseMouse(PointerEventData& pointerEvent, Scenode* currentOverGo) {
  // The mouse clicks what it pressed, wherever it is released.
  ReleaseTargets(pointerEvent, pointerEvent.eligibleForClick);
  // When the node under the mouse has changed, everything entered is left first and the new node
  // is then entered afresh. Unlike a touch, the mouse keeps its data after the release.
  if (currentOverGo != pointerEvent.pointerEnter.Get()) {
    HandlePointerExitAndEnter(pointerEvent, nullptr);
    HandlePointerExitAndEnter(pointerEvent, currentOverGo);
  }
  m_InputPointerEvent = &pointerEvent;
}

}  // namespace vg::ui
