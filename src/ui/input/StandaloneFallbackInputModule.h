#pragma once
// The scenes' input module: the standalone module with three additions.
//
// 1. Handler lookup walks every hit of the pointer, nearest first: from each hit it climbs to the
//    nearest handler of the event kind, and on past handlers that pass the kind on (every
//    component of the node that handles it is an IEventIgnoreHandler answering true; disabled
//    components count too). When no hit yields a handler the event goes to the fallback target
//    (or its nearest ancestor with such a handler): the node of the most recently enabled
//    InputModuleFallback. So a tap on a window part without a click handler, or on a relay
//    without an entry for the event, reaches the UI below it or the world view.
// 2. Two-finger pinch events (PinchEvents.h): each finger's pointer data is a engine::TouchEventData;
//    after the frame's touches the pinch step keeps or forms the pair, ends the pair's drags,
//    begins the pinch once a finger moved the drag threshold and sends a pinch event on every
//    moving frame after. A touch sends drag events on every moving frame, also before its drag
//    has begun (no begin-drag below the threshold, no press cancelled).
// 3. Queries for camera controllers (engine::IPointerTargetQueries): whether a pointer is over a
//    draggable node, and the node it was last over.
//
// A touch is clicked only when released over the click handler it pressed; a mouse button clicks
// what it pressed wherever it is released. Losing the application's focus during a drag ends it
// (drop, end-drag) at the next module update. A locked cursor reads as position (-1, -1) and
// moves nothing.

#include <memory>
#include <vector>

#include "engine/object/Object.h"
#include "engine/loop/Runtime.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/IPointerTargetQueries.h"
#include "engine/ui/InputModules.h"
#include "ui/input/IEventIgnoreHandler.h"
#include "engine/ui/PinchEvents.h"

namespace vg::ui {

class StandaloneFallbackInputModule : public engine::StandaloneInputModule, public engine::IPointerTargetQueries {
 public:
  engine::Scenode* FallbackTarget() const { return m_FallbackTarget.Get(); }
  void SetFallbackTarget(engine::Scenode* target) { m_FallbackTarget = engine::Ref<engine::Scenode>(target); }

  using engine::IPointerTargetQueries::GetLastRaycastResult;
  using engine::IPointerTargetQueries::IsPointerOverScenodeDraggable;
  bool IsPointerOverScenodeDraggable(int pointerId) const override;
  engine::Scenode* GetLastRaycastResult(int pointerId) const override;

  // The pinch record of this module (a fresh one each time it is enabled).
  const engine::PinchEventData* pinchEventData() const { return m_PinchEventData.get(); }

  void OnEnable() override;
  void Process() override;
  bool ShouldActivateModule() const override;
  void ActivateModule() override;
  // Drops every pointer's data (the base's), the pinch record naming them and the last pressed
  // pointer.
  void DeactivateModule() override;
  void UpdateModule() override;

  // The handler of kind T at or above `node` that takes events now (nearest first); no
  // allocation.
  template <class T>
  static engine::Scenode* HandlerOf(engine::Scenode* node) {
    for (engine::Scenode* n = node; n != nullptr; n = n->parent()) {
      for (engine::Component* component : n->components()) {
        if (dynamic_cast<T*>(component) != nullptr && engine::ExecuteEvents::ShouldSendToComponent(component)) return n;
      }
    }
    return nullptr;
  }

  // From one hit: the nearest handler of kind T at or above it that does not pass T on.
  template <class T>
  static engine::Scenode* HandlerForHit(engine::Scenode* hit) {
    engine::Scenode* handler = HandlerOf<T>(hit);
    while (handler != nullptr && IsHandlerCanIgnore<T>(handler)) handler = HandlerOf<T>(handler->parent());
    return handler;
  }

  // The handler walk: the first hit (nearest first) that yields a handler of kind T that does not
  // pass it on, with `hit` set to that hit; else the fallback target's handler with `hit` null.
  template <class T>
  engine::Scenode* GetEventHandlerOrFallback(const engine::RaycastResult** hit = nullptr);
  // Whether every component of `node` that handles T passes it on.
  template <class T>
  static bool IsHandlerCanIgnore(engine::Scenode* node);
  // Executes T on the walk's handler (that node only), storing a valid hit as the event's
  // current raycast; returns the node when a handler was reached.
  template <class T, class Functor>
  engine::Scenode* ExecuteHierarchyOrFallback(engine::PointerEventData& event, Functor&& functor);

 protected:
  bool ShouldIgnoreEventsOnNoFocus() const override { return true; }
  bool ProcessTouchEvents() override;
  engine::TouchEventData& GetTouchPointerEventData(const engine::Touch& touch, bool& pressed, bool& released) override;
  void ProcessTouchPress(engine::PointerEventData& pointerEvent, bool pressed, bool released) override;
  void ProcessPinch();
  using engine::StandaloneInputModule::ProcessDrag;
  void ProcessDrag(engine::TouchEventData& touch);
  MouseState& GetMousePointerEventData(int id = 0) override;
  void ProcessScroll(engine::PointerEventData& leftData) override;
  void ProcessMousePress(ButtonState& state) override;
  void ReleaseMouse(engine::PointerEventData& pointerEvent, engine::Scenode* currentOverGo) override;
  void DeselectIfSelectionChanged(engine::Scenode* currentOverGo, engine::BaseEventData& pointerEvent) override;

 private:
  // Press steps shared by touches and mouse buttons: click eligibility and the press record,
  // then (after any enter handling) pointer-down, the click and drag candidates, the count.
  void StartPress(engine::PointerEventData& event);
  void PressTargets(engine::PointerEventData& event);
  // Pointer-up, drop, end-drag and the cleared targets of a release; `click` decides the click.
  void ReleaseTargets(engine::PointerEventData& event, bool click);
  void CancelPress(engine::PointerEventData& event);
  float DragThreshold() const;
  static bool InsideScreen(engine::Vector2 position);
  // Moves a released finger's data out of the map; it is freed once the pinch record no longer
  // names it.
  void RetirePointerData(int pointerId);
  void FreeRetired();

  engine::Ref<engine::Scenode> m_FallbackTarget;
  engine::Vector2 m_LastMousePosition{0, 0};
  engine::Vector2 m_MousePosition{0, 0};
  // The pointer most recently pressed or released (its data stays in the map while named here).
  engine::PointerEventData* m_InputPointerEvent = nullptr;
  std::unique_ptr<engine::PinchEventData> m_PinchEventData;
  std::vector<std::unique_ptr<engine::PointerEventData>> m_Retired;
};

// Per-runtime state of the input modules: the enabled InputModuleFallback components in the order
// they were enabled, and the one scratch list of the handler walks.
class InputModuleFallback;
class FallbackInputState final : public engine::RuntimeExtension {
 public:
  explicit FallbackInputState(engine::Runtime&) {}
  static FallbackInputState* Find();
  static FallbackInputState& Current();

  std::vector<engine::Ref<InputModuleFallback>> s_Modules;
  std::vector<engine::Component*> s_Components;
};

template <class T>
bool StandaloneFallbackInputModule::IsHandlerCanIgnore(engine::Scenode* node) {
  std::vector<engine::Component*>& components = FallbackInputState::Current().s_Components;
  components.assign(node->components().begin(), node->components().end());
  for (engine::Component* component : components) {
    if (dynamic_cast<T*>(component) == nullptr) continue;
    auto* ignorer = dynamic_cast<IEventIgnoreHandler*>(component);
    if (ignorer == nullptr || !ignorer->template CanIgnore<T>()) {
      components.clear();
      return false;
    }
  }
  components.clear();
  return true;
}

template <class T>
engine::Scenode* StandaloneFallbackInputModule::GetEventHandlerOrFallback(const engine::RaycastResult** hit) {
  if (hit != nullptr) *hit = nullptr;
  for (const engine::RaycastResult& record : m_RaycastResultCache) {
    if (engine::Scenode* handler = HandlerForHit<T>(record.node.Get())) {
      if (hit != nullptr) *hit = &record;
      return handler;
    }
  }
  return HandlerOf<T>(m_FallbackTarget.Get());
}

template <class T, class Functor>
engine::Scenode* StandaloneFallbackInputModule::ExecuteHierarchyOrFallback(engine::PointerEventData& event,
                                                                          Functor&& functor) {
  const engine::RaycastResult* hit = nullptr;
  engine::Scenode* handler = GetEventHandlerOrFallback<T>(&hit);
  if (hit != nullptr && hit->isValid()) event.pointerCurrentRaycast = *hit;
  if (handler == nullptr) return nullptr;
  return engine::ExecuteEvents::Execute<T>(handler, event, functor) ? handler : nullptr;
}

}  // namespace vg::ui
