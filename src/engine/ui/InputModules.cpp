/*
 * Turns mouse, touch and axis input into events executed on scene nodes. Process first updates the
 * selected node, then handles touches or, without any, the mouse, and finally sends navigation
 * unless an earlier event was used. Each pointer has an entry in m_PointerData that outlives a
 * single Process call, so a fresh raycast can be compared with the nodes stored as entered,
 * pressed, clicked and dragged. Press and release set up and tear down that state, and the move
 * and drag steps between them depend on it. The raycast list is a shared scratch buffer that the
 * touch and mouse paths clear after use.
 */
#include "engine/ui/InputModules.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/loop/Application.h"
#include "engine/loop/Time.h"
#include "engine/math/Mathf.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"

namespace vg::engine {

namespace EE = ExecuteEvents;

// ---- BaseInputModule ----

EventSystem* BaseInputModule::eventSystem() const { return GetComponent<EventSystem>(); }

void BaseInputModule::OnEnable() {
  if (EventSystem* system = eventSystem()) system->UpdateModules();
}

void BaseInputModule::OnDisable() {
  if (EventSystem* system = eventSystem()) system->UpdateModules();
}

// Relies on the order of the list: the first candidate whose node is still alive wins. An empty
// list, or one with only dead nodes, gives a default result.
RaycastResult BaseInputModule::FindFirstRaycast(const std::vector<RaycastResult>& candidates) {
  for (const RaycastResult& candidate : candidates) {
    if (candidate.node.IsAlive()) return candidate;
  }
  return RaycastResult();
}

MoveDirection BaseInputModule::DetermineMoveDirection(float x, float y, float deadZone) {
  // Lengths are compared squared, which avoids a square root. With a dead zone of 0.6, (0.5, 0.3)
  // gives 0.34 against 0.36 and so None; (0.7, -0.7) passes, and because equal axes count as
  // vertical it gives Down.
  if (Vector2(x, y).sqrMagnitude() < deadZone * deadZone) return MoveDirection::None;
  if (std::fabs(x) > std::fabs(y)) return x > 0 ? MoveDirection::Right : MoveDirection::Left;
  return y > 0 ? MoveDirection::Up : MoveDirection::Down;
}

// Climbs from a and, at each step, searches the whole parent chain of b, so the first match is the
// nearest shared ancestor. A node counts as its own ancestor: if a is the parent of b, the result
// is a. Separate trees give null.
Scenode* BaseInputModule::FindCommonRoot(Scenode* a, Scenode* b) {
  if (a == nullptr || b == nullptr) return nullptr;
  for (Scenode* t1 = a; t1 != nullptr; t1 = t1->parent()) {
    for (Scenode* t2 = b; t2 != nullptr; t2 = t2->parent()) {
      if (t1 == t2) return t1;
    }
  }
  return nullptr;
}

// Moves the hover from the old target to the new one. Exits run from the old node upwards and
// enters from the new node upwards, both stopping before the nearest shared ancestor. Going from
// button A to button B under one panel, A is left and B entered, while the panel gets neither
// event because the pointer never left it.
void BaseInputModule::HandlePointerExitAndEnter(PointerEventData& current, Scenode* newEnterTarget) {
  if (newEnterTarget == nullptr || current.pointerEnter.Get() == nullptr) {
    // Everything hovered is left (nodes that died meanwhile are skipped).
    const std::vector<Ref<Scenode>> hovered = current.hovered;
    // The loop runs over a copy because the handlers receive the event data itself and could
    // change its hovered list during the iteration.
    for (const Ref<Scenode>& node : hovered) {
      if (Scenode* n = node.Get()) EE::Execute<IPointerExitHandler>(n, current, EE::pointerExitHandler);
    }
    current.hovered.clear();
    if (newEnterTarget == nullptr) {
      current.pointerEnter.Reset();
      return;
    }
  }
  if (current.pointerEnter.Get() == newEnterTarget && newEnterTarget != nullptr) return;
  // If the old target is gone or was never set, there is no common root, and the new target's
  // whole parent chain is entered.
  Scenode* commonRoot = FindCommonRoot(current.pointerEnter.Get(), newEnterTarget);
  if (Scenode* left = current.pointerEnter.Get()) {
    for (Scenode* t = left; t != nullptr; t = t->parent()) {
      if (commonRoot != nullptr && commonRoot == t) break;
      EE::Execute<IPointerExitHandler>(t, current, EE::pointerExitHandler);
      // Nodes are removed one by one as they are left, so the shared ancestors stay in the list
      // for a later full exit.
      std::erase_if(current.hovered, [t](const Ref<Scenode>& h) { return h.Get() == t; });
    }
  }
  // Set before the enter handlers run, so they already see the new target, while the exit handlers
  // above still saw the old one.
  current.pointerEnter = Ref<Scenode>(newEnterTarget);
  if (newEnterTarget != nullptr) {
    for (Scenode* t = newEnterTarget; t != nullptr && t != commonRoot; t = t->parent()) {
      EE::Execute<IPointerEnterHandler>(t, current, EE::pointerEnterHandler);
      current.hovered.emplace_back(t);
    }
  }
}

// One object is created on first use and reset for every caller. The reference is only good until
// the next call, so anything needed from it, such as the used flag, has to be read before then.
BaseEventData& BaseInputModule::GetBaseEventData() {
  if (!m_BaseEventData) m_BaseEventData = std::make_unique<BaseEventData>(eventSystem());
  m_BaseEventData->Reset();
  return *m_BaseEventData;
}

AxisEventData& BaseInputModule::GetAxisEventData(float x, float y, float deadZone) {
  if (!m_AxisEventData) m_AxisEventData = std::make_unique<AxisEventData>(eventSystem());
  m_AxisEventData->Reset();
  // The raw vector is kept even when it lies inside the dead zone; only the direction becomes None
  // then.
  m_AxisEventData->moveVector = Vector2(x, y);
  m_AxisEventData->moveDir = DetermineMoveDirection(x, y, deadZone);
  return *m_AxisEventData;
}

// ---- PointerInputModule ----

PointerEventData& PointerInputModule::GetPointerData(int id, bool& created) {
  // An entry stays until RemovePointerData or ClearSelection drops it, which is how press and drag
  // state survives between frames. The data is held by pointer, so references to it stay valid
  // while other ids are added.
  auto it = m_PointerData.find(id);
  created = it == m_PointerData.end();
  if (created) {
    auto data = std::make_unique<PointerEventData>(eventSystem());
    data->pointerId = id;
    it = m_PointerData.emplace(id, std::move(data)).first;
  }
  return *it->second;
}

// Destroys the entry, so references to this pointer's data must not be used afterwards.
void PointerInputModule::RemovePointerData(const PointerEventData& data) { m_PointerData.erase(data.pointerId); }

PointerEventData* PointerInputModule::GetLastPointerEventData(int pointerId) const {
  auto it = m_PointerData.find(pointerId);
  return it == m_PointerData.end() ? nullptr : it->second.get();
}

// Answers from the last processed hover and does no raycast of its own; an unknown id gives false.
bool PointerInputModule::IsPointerOverGameObject(int pointerId) const {
  const PointerEventData* last = GetLastPointerEventData(pointerId);
  return last != nullptr && last->pointerEnter.Get() != nullptr;
}

bool PointerInputModule::ShouldStartDrag(Vector2 pressPos, Vector2 currentPos, float threshold, bool useDragThreshold) {
  if (!useDragThreshold) return true;
  // Reaching the threshold exactly is enough: with 10, a move of (6, 8) gives 100 >= 100 and
  // starts the drag.
  return (pressPos - currentPos).sqrMagnitude() >= threshold * threshold;
}

PointerEventData& PointerInputModule::GetTouchPointerEventData(const Touch& touch, bool& pressed, bool& released) {
  bool created = false;
  PointerEventData& data = GetPointerData(touch.fingerId, created);
  data.Reset();
  // A finger without an entry counts as pressed whatever its phase, so one first seen in
  // mid-gesture still gets a complete press.
  pressed = created || touch.phase == TouchPhase::Began;
  released = touch.phase == TouchPhase::Canceled || touch.phase == TouchPhase::Ended;
  if (created) data.position = touch.position;
  // The delta needs the previous position, so it must be worked out before the position is
  // overwritten below.
  data.delta = pressed ? Vector2::zero : touch.position - data.position;
  data.position = touch.position;
  data.button = InputButton::Left;
  // A cancelled touch does no raycast and clears the last result, so its release is not aimed at
  // whatever lies under the finger.
  if (touch.phase == TouchPhase::Canceled) {
    data.pointerCurrentRaycast.Clear();
  } else if (EventSystem* system = eventSystem()) {
    system->RaycastAll(data, m_RaycastResultCache);
    data.pointerCurrentRaycast = FindFirstRaycast(m_RaycastResultCache);
  }
  return data;
}

PointerInputModule::FramePressState PointerInputModule::StateForMouseButton(int button) {
  const bool pressed = Input::GetMouseButtonDown(button);
  const bool released = Input::GetMouseButtonUp(button);
  // Both edges can fall in one frame; the separate state keeps a quick click from losing its press
  // or its release.
  if (pressed && released) return FramePressState::PressedAndReleased;
  if (pressed) return FramePressState::Pressed;
  if (released) return FramePressState::Released;
  return FramePressState::NotChanged;
}

// The id argument is ignored. Only the left button's data does a raycast; the other buttons copy
// its result.
PointerInputModule::MouseState& PointerInputModule::GetMousePointerEventData(int) {
  bool created = false;
  PointerEventData& left = GetPointerData(kMouseLeftId, created);
  left.Reset();
  const Vector2 position = Input::mousePosition();
  // Seeding a new entry with the current position makes its first delta zero rather than a jump
  // from the default position.
  if (created) left.position = position;
  left.delta = position - left.position;
  left.position = position;
  left.scrollDelta = Input::mouseScrollDelta();
  left.button = InputButton::Left;
  if (EventSystem* system = eventSystem()) {
    system->RaycastAll(left, m_RaycastResultCache);
    left.pointerCurrentRaycast = FindFirstRaycast(m_RaycastResultCache);
  }
  return FillMouseButtons(left);
}

PointerInputModule::MouseState& PointerInputModule::FillMouseButtons(PointerEventData& left) {
  // Right and middle take the cursor's place, movement and hit from the left data, so all three
  // buttons agree within a frame. The entered node is copied too, since ProcessMove runs for the
  // left data alone. Press and drag fields are not copied: each button keeps its own.
  auto copyInto = [&](int id, InputButton button) -> PointerEventData& {
    bool made = false;
    PointerEventData& data = GetPointerData(id, made);
    data.Reset();
    data.position = left.position;
    data.delta = left.delta;
    data.scrollDelta = left.scrollDelta;
    data.pointerCurrentRaycast = left.pointerCurrentRaycast;
    data.pointerEnter = left.pointerEnter;
    data.button = button;
    return data;
  };
  PointerEventData& right = copyInto(kMouseRightId, InputButton::Right);
  PointerEventData& middle = copyInto(kMouseMiddleId, InputButton::Middle);
  m_MouseState.buttons[0] = ButtonState{StateForMouseButton(0), &left};
  m_MouseState.buttons[1] = ButtonState{StateForMouseButton(1), &right};
  m_MouseState.buttons[2] = ButtonState{StateForMouseButton(2), &middle};
  return m_MouseState;
}

void PointerInputModule::ProcessMove(PointerEventData& pointerEvent) {
  HandlePointerExitAndEnter(pointerEvent, pointerEvent.pointerCurrentRaycast.node.Get());
}

// Runs the drag stored at press time. Nothing is sent while the pointer rests, the cursor is
// locked or no drag node was found. The begin event goes out once, when the threshold is reached,
// and the first drag event follows in the same call.
void PointerInputModule::ProcessDrag(PointerEventData& pointerEvent) {
  Scenode* drag = pointerEvent.pointerDrag.Get();
  if (!pointerEvent.IsPointerMoving() || Input::cursorLocked() || drag == nullptr) return;
  EventSystem* system = eventSystem();
  const float threshold = system ? static_cast<float>(system->pixelDragThreshold) : 10.0f;
  if (!pointerEvent.dragging &&
      ShouldStartDrag(pointerEvent.pressPosition, pointerEvent.position, threshold, pointerEvent.useDragThreshold)) {
    EE::Execute<IBeginDragHandler>(drag, pointerEvent, EE::beginDragHandler);
    // Set after the begin event, so its handler still sees dragging as false.
    pointerEvent.dragging = true;
  }
  if (!pointerEvent.dragging) return;
  // Applies when the dragged node is not the pressed one, such as a list dragged by a button
  // inside it. If both are the same node, the press stays and the release may still click.
  if (pointerEvent.pointerPress.Get() != pointerEvent.pointerDrag.Get()) {
    // The drag takes over: the press is cancelled and no click follows.
    if (Scenode* press = pointerEvent.pointerPress.Get()) {
      EE::Execute<IPointerUpHandler>(press, pointerEvent, EE::pointerUpHandler);
    }
    pointerEvent.eligibleForClick = false;
    pointerEvent.SetPointerPress(nullptr);
    pointerEvent.rawPointerPress.Reset();
  }
  // The reference is read again because the handlers above may have destroyed the node.
  if (Scenode* target = pointerEvent.pointerDrag.Get()) EE::Execute<IDragHandler>(target, pointerEvent, EE::dragHandler);
}

void PointerInputModule::DeselectIfSelectionChanged(Scenode* currentOverGo, BaseEventData& pointerEvent) {
  EventSystem* system = eventSystem();
  if (system == nullptr) return;
  Scenode* selectHandler = EE::GetEventHandler<ISelectHandler>(currentOverGo);
  // Only clears the selection when the press lands elsewhere; selecting the newly pressed node is
  // not done here.
  if (selectHandler != system->currentSelectedGameObject()) system->SetSelectedGameObject(nullptr, &pointerEvent);
}

// Looks up the target without sending anything. ExecutePointerHandler uses the same lookup, so a
// node found here is the one the matching event would go to.
Scenode* PointerInputModule::FindPointerHandler(PointerHandler kind, PointerEventData&, Scenode* currentOverGo) {
  switch (kind) {
    case PointerHandler::Down: return EE::GetEventHandler<IPointerDownHandler>(currentOverGo);
    case PointerHandler::Click: return EE::GetEventHandler<IPointerClickHandler>(currentOverGo);
    case PointerHandler::Drag: return EE::GetEventHandler<IDragHandler>(currentOverGo);
    case PointerHandler::Drop: return EE::GetEventHandler<IDropHandler>(currentOverGo);
    case PointerHandler::Scroll: return EE::GetEventHandler<IScrollHandler>(currentOverGo);
  }
  return nullptr;
}

Scenode* PointerInputModule::ExecutePointerHandler(PointerHandler kind, PointerEventData& pointer, Scenode* currentOverGo) {
  Scenode* target = FindPointerHandler(kind, pointer, currentOverGo);
  if (target == nullptr) return nullptr;
  switch (kind) {
    case PointerHandler::Down: EE::Execute<IPointerDownHandler>(target, pointer, EE::pointerDownHandler); break;
    case PointerHandler::Click: EE::Execute<IPointerClickHandler>(target, pointer, EE::pointerClickHandler); break;
    case PointerHandler::Drag: EE::Execute<IDragHandler>(target, pointer, EE::dragHandler); break;
    case PointerHandler::Drop: EE::Execute<IDropHandler>(target, pointer, EE::dropHandler); break;
    case PointerHandler::Scroll: EE::Execute<IScrollHandler>(target, pointer, EE::scrollHandler); break;
  }
  return target;
}

void PointerInputModule::ClearSelection() {
  BaseEventData& data = GetBaseEventData();
  // Hover exits must be sent before the map is cleared, because the entries hold the lists of
  // hovered nodes.
  for (auto& [id, pointer] : m_PointerData) HandlePointerExitAndEnter(*pointer, nullptr);
  m_PointerData.clear();
  if (EventSystem* system = eventSystem()) system->SetSelectedGameObject(nullptr, &data);
}

// ---- StandaloneInputModule ----

void StandaloneInputModule::UpdateModule() {
  // While the application is unfocused no release may arrive, so a drag in progress is ended here
  // as though the button had been let go.
  if (!Application::isFocused()) {
    if (m_InputPointerId) {
      if (PointerEventData* data = GetLastPointerEventData(*m_InputPointerId);
          data != nullptr && data->pointerDrag.Get() != nullptr && data->dragging) {
        ReleaseMouse(*data, data->pointerCurrentRaycast.node.Get());
      }
    }
    // Must follow ReleaseMouse, which stores the pointer id again by way of ReleasePointer.
    m_InputPointerId.reset();
    return;
  }
  // Keeps the last two positions for the movement test in ShouldActivateModule.
  m_LastMousePosition = m_MousePosition;
  m_MousePosition = Input::mousePosition();
}

bool StandaloneInputModule::ShouldActivateModule() const {
  if (!PointerInputModule::ShouldActivateModule()) return false;
  bool should = Input::GetButtonDown(submitButton) || Input::GetButtonDown(cancelButton);
  should = should || !Mathf::Approximately(Input::GetAxis(horizontalAxis), 0.0f);
  should = should || !Mathf::Approximately(Input::GetAxis(verticalAxis), 0.0f);
  should = should || (m_MousePosition - m_LastMousePosition).sqrMagnitude() > 0.0f;
  should = should || Input::GetMouseButtonDown(0);
  should = should || Input::touchCount() > 0;
  return should;
}

void StandaloneInputModule::ActivateModule() {
  if (!Application::isFocused() && ShouldIgnoreEventsOnNoFocus()) return;
  m_MousePosition = Input::mousePosition();
  // Equal positions mean that movement from before the activation is not counted as new.
  m_LastMousePosition = m_MousePosition;
  EventSystem* system = eventSystem();
  if (system == nullptr) return;
  Scenode* toSelect = system->currentSelectedGameObject();
  // An existing selection is kept; the first-selected node is just the fallback.
  if (toSelect == nullptr) toSelect = system->firstSelectedGameObject.Get();
  system->SetSelectedGameObject(toSelect, &GetBaseEventData());
}

void StandaloneInputModule::DeactivateModule() { ClearSelection(); }

void StandaloneInputModule::Process() {
  if (!Application::isFocused() && ShouldIgnoreEventsOnNoFocus()) return;
  // The flag is copied out at once because later sends reset the shared event data. A selected
  // node that uses its update event, as a text field might for typed keys, suppresses move and
  // submit; a used move suppresses submit.
  bool usedEvent = SendUpdateEventToSelectedObject();
  if (!ProcessTouchEvents() && Input::mousePresent()) ProcessMouseEvent();
  EventSystem* system = eventSystem();
  if (system != nullptr && system->sendNavigationEvents) {
    if (!usedEvent) usedEvent |= SendMoveEventToSelectedObject();
    if (!usedEvent) SendSubmitEventToSelectedObject();
  }
}

bool StandaloneInputModule::ProcessTouchEvents() {
  const int count = Input::touchCount();
  for (int i = 0; i < count; ++i) {
    const Touch touch = Input::GetTouch(i);
    if (touch.type == TouchType::Indirect) continue;
    bool pressed = false;
    bool released = false;
    PointerEventData& pointer = GetTouchPointerEventData(touch, pressed, released);
    ProcessTouchPress(pointer, pressed, released);
    if (!released) {
      ProcessMove(pointer);
      ProcessDrag(pointer);
    } else {
      // A lifted finger's entry is dropped, so the next touch with the same id starts with fresh
      // data.
      RemovePointerData(pointer);
    }
    m_RaycastResultCache.clear();
  }
  // Skipped indirect touches count as well, so the mouse is not processed while one is present.
  return count > 0;
}

void StandaloneInputModule::BeginPress(PointerEventData& pointerEvent, Scenode* currentOverGo) {
  pointerEvent.eligibleForClick = true;
  pointerEvent.delta = Vector2::zero;
  pointerEvent.dragging = false;
  // Switched on before PressPointer sends the potential-drag event, so a handler can turn it off
  // for this press and start dragging without a threshold.
  pointerEvent.useDragThreshold = true;
  pointerEvent.pressPosition = pointerEvent.position;
  pointerEvent.pointerPressRaycast = pointerEvent.pointerCurrentRaycast;
  DeselectIfSelectionChanged(currentOverGo, pointerEvent);
}

void StandaloneInputModule::PressPointer(PointerEventData& pointerEvent, Scenode* currentOverGo) {
  Scenode* newPressed = ExecutePointerHandler(PointerHandler::Down, pointerEvent, currentOverGo);
  Scenode* newClick = FindPointerHandler(PointerHandler::Click, pointerEvent, currentOverGo);
  // A node that handles clicks but not pointer-down still becomes the pressed node, so it takes
  // part in click counting.
  if (newPressed == nullptr) newPressed = newClick;
  const double now = Time::unscaledTimeAsDouble();
  if (newPressed != nullptr && newPressed == pointerEvent.lastPress.Get()) {
    // clickTime still holds the previous press here and is overwritten further down. Quick presses
    // on the same node count 1, 2, 3; the small margin makes a gap of exactly kDoubleClickTime
    // start again at 1.
    const double diff = now - pointerEvent.clickTime;
    pointerEvent.clickCount = diff < kDoubleClickTime - 1e-6 ? pointerEvent.clickCount + 1 : 1;
  } else {
    pointerEvent.clickCount = 1;
  }
  pointerEvent.SetPointerPress(newPressed);
  pointerEvent.rawPointerPress = Ref<Scenode>(currentOverGo);
  pointerEvent.pointerClick = Ref<Scenode>(newClick);
  pointerEvent.clickTime = now;
  pointerEvent.pointerDrag = Ref<Scenode>(FindPointerHandler(PointerHandler::Drag, pointerEvent, currentOverGo));
  if (Scenode* drag = pointerEvent.pointerDrag.Get()) {
    // Sent on every press that finds a drag node, before any movement; dragging stays false until
    // ProcessDrag starts it.
    EE::Execute<IInitializePotentialDragHandler>(drag, pointerEvent, EE::initializePotentialDragHandler);
  }
  // Remembered so that UpdateModule can finish this pointer's drag if focus is lost.
  m_InputPointerId = pointerEvent.pointerId;
}

// Sends up, click, drop and end-drag in that order. A click needs the same click handler under the
// pointer as at the press: pressing a button and letting go elsewhere gives it the up event but no
// click. A drag that took over the press has already cleared eligibleForClick.
void StandaloneInputModule::ReleasePointer(PointerEventData& pointerEvent, Scenode* currentOverGo) {
  if (Scenode* press = pointerEvent.pointerPress.Get()) EE::Execute<IPointerUpHandler>(press, pointerEvent, EE::pointerUpHandler);
  Scenode* clickHandler = FindPointerHandler(PointerHandler::Click, pointerEvent, currentOverGo);
  Scenode* click = pointerEvent.pointerClick.Get();
  if (click != nullptr && click == clickHandler && pointerEvent.eligibleForClick) {
    EE::Execute<IPointerClickHandler>(click, pointerEvent, EE::pointerClickHandler);
  }
  const bool dragged = pointerEvent.pointerDrag.Get() != nullptr && pointerEvent.dragging;
  // The drop goes to the handler under the pointer, not to the dragged node, and comes before the
  // end-drag event.
  if (dragged) ExecutePointerHandler(PointerHandler::Drop, pointerEvent, currentOverGo);
  pointerEvent.eligibleForClick = false;
  pointerEvent.SetPointerPress(nullptr);
  pointerEvent.rawPointerPress.Reset();
  pointerEvent.pointerClick.Reset();
  if (dragged) {
    // Runs after the press fields are cleared but before the drag fields are, so the handler can
    // still read which node was dragged.
    if (Scenode* drag = pointerEvent.pointerDrag.Get()) EE::Execute<IEndDragHandler>(drag, pointerEvent, EE::endDragHandler);
  }
  pointerEvent.dragging = false;
  pointerEvent.pointerDrag.Reset();
  m_InputPointerId = pointerEvent.pointerId;
}

void StandaloneInputModule::ProcessTouchPress(PointerEventData& pointerEvent, bool pressed, bool released) {
  Scenode* currentOverGo = pointerEvent.pointerCurrentRaycast.node.Get();
  if (pressed) {
    BeginPress(pointerEvent, currentOverGo);
    // A finger has no hover before it lands, so the node is entered here, ahead of its
    // pointer-down event.
    if (pointerEvent.pointerEnter.Get() != currentOverGo) {
      HandlePointerExitAndEnter(pointerEvent, currentOverGo);
      pointerEvent.pointerEnter = Ref<Scenode>(currentOverGo);
    }
    PressPointer(pointerEvent, currentOverGo);
  }
  // Not an alternative to the press: a touch first seen as it ends is pressed and released in one
  // call, which makes it a tap.
  if (released) {
    ReleasePointer(pointerEvent, currentOverGo);
    if (Scenode* enter = pointerEvent.pointerEnter.Get()) {
      EE::ExecuteHierarchy<IPointerExitHandler>(enter, pointerEvent, EE::pointerExitHandler);
    }
    // A lifted finger hovers over nothing, so its enter state is wiped.
    pointerEvent.pointerEnter.Reset();
    pointerEvent.hovered.clear();
  }
}

void StandaloneInputModule::ProcessMouseEvent(int id) {
  MouseState& mouse = GetMousePointerEventData(id);
  ButtonState& left = mouse.buttons[0];
  ProcessMousePress(left);
  // Hover is tracked with the left data only; doing it for each button would repeat the enter and
  // exit events.
  ProcessMove(*left.data);
  ProcessDrag(*left.data);
  for (int b = 1; b < 3; ++b) {
    ProcessMousePress(mouse.buttons[b]);
    ProcessDrag(*mouse.buttons[b].data);
  }
  ProcessScroll(*left.data);
  m_RaycastResultCache.clear();
}

void StandaloneInputModule::ProcessScroll(PointerEventData& leftData) {
  // The squared length covers both scroll axes, so sideways scrolling is sent too.
  if (!Mathf::Approximately(leftData.scrollDelta.sqrMagnitude(), 0.0f)) {
    ExecutePointerHandler(PointerHandler::Scroll, leftData, leftData.pointerCurrentRaycast.node.Get());
  }
}

void StandaloneInputModule::ProcessMousePress(ButtonState& state) {
  PointerEventData& pointerEvent = *state.data;
  Scenode* currentOverGo = pointerEvent.pointerCurrentRaycast.node.Get();
  if (state.PressedThisFrame()) {
    BeginPress(pointerEvent, currentOverGo);
    PressPointer(pointerEvent, currentOverGo);
  }
  // Checked separately from the press so that a button pressed and released within one frame does
  // both, in that order.
  if (state.ReleasedThisFrame()) ReleaseMouse(pointerEvent, currentOverGo);
}

void StandaloneInputModule::ReleaseMouse(PointerEventData& pointerEvent, Scenode* currentOverGo) {
  ReleasePointer(pointerEvent, currentOverGo);
  // If the pointer ended over another node than the one entered, everything is left first and then
  // the new chain is entered in full. Unlike in a normal move, shared parents therefore get an
  // exit and an enter.
  if (currentOverGo != pointerEvent.pointerEnter.Get()) {
    HandlePointerExitAndEnter(pointerEvent, nullptr);
    HandlePointerExitAndEnter(pointerEvent, currentOverGo);
  }
}

bool StandaloneInputModule::SendUpdateEventToSelectedObject() {
  EventSystem* system = eventSystem();
  Scenode* selected = system ? system->currentSelectedGameObject() : nullptr;
  if (selected == nullptr) return false;
  BaseEventData& data = GetBaseEventData();
  EE::Execute<IUpdateSelectedHandler>(selected, data, EE::updateSelectedHandler);
  return data.used();
}

bool StandaloneInputModule::SendMoveEventToSelectedObject() {
  const double now = Time::unscaledTimeAsDouble();
  const Vector2 movement(Input::GetAxisRaw(horizontalAxis), Input::GetAxisRaw(verticalAxis));
  if (Mathf::Approximately(movement.x, 0.0f) && Mathf::Approximately(movement.y, 0.0f)) {
    // Letting go of the axes restarts the sequence, so the next push is sent without waiting.
    m_ConsecutiveMoveCount = 0;
    return false;
  }
  // Positive when the two directions are less than 90 degrees apart. A sharper turn skips the wait
  // and is sent at once.
  const bool similarDir = Vector2::Dot(movement, m_LastMoveVector) > 0;
  if (m_ConsecutiveMoveCount > 0) {
    // The lower bound of 0.001 avoids dividing by zero and limits the wait to about 1000 seconds.
    const double wait = similarDir && m_ConsecutiveMoveCount == 1 ? repeatDelay : 1.0 / std::max(0.001f, inputActionsPerSecond);
    if (similarDir && now <= m_PrevActionTime + wait) return false;
  }
  AxisEventData& axis = GetAxisEventData(movement.x, movement.y, 0.6f);
  EventSystem* system = eventSystem();
  Scenode* selected = system ? system->currentSelectedGameObject() : nullptr;
  if (axis.moveDir != MoveDirection::None && selected != nullptr) {
    EE::Execute<IMoveHandler>(selected, axis, EE::moveHandler);
    // An unused move sets the count back, and the increment below makes it 1, so the next repeat
    // waits the full repeatDelay again.
    if (!axis.used()) m_ConsecutiveMoveCount = 0;
  }
  ++m_ConsecutiveMoveCount;
  m_PrevActionTime = now;
  m_LastMoveVector = movement;
  return axis.used();
}

bool StandaloneInputModule::SendSubmitEventToSelectedObject() {
  EventSystem* system = eventSystem();
  Scenode* selected = system ? system->currentSelectedGameObject() : nullptr;
  if (selected == nullptr) return false;
  // Submit and cancel share this data, so the result is true if either handler used it.
  BaseEventData& data = GetBaseEventData();
  if (Input::GetButtonDown(submitButton)) EE::Execute<ISubmitHandler>(selected, data, EE::submitHandler);
  if (Input::GetButtonDown(cancelButton)) EE::Execute<ICancelHandler>(selected, data, EE::cancelHandler);
  return data.used();
}

}  // namespace vg::engine
