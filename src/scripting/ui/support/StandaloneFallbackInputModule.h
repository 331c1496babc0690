#pragma once
// The scenes' input module: the standalone module, except that a pointer's down, click, drag,
// drop and scroll go to the first hit (nearest first) that has a handler of that kind which does
// not pass it on, and to the fallback target (or its nearest ancestor with such a handler) when
// no hit has one. A handler passes an event kind on when every component of its node that
// handles the kind is an IEventIgnoreHandler answering true; the walk then climbs to the
// parent. So a tap on a window part without a click handler reaches what lies below it, down to
// the world view. A mouse release clicks the pressed click handler wherever the mouse is.
//
// The fallback target is the node of the most recently enabled InputModuleFallback, applied to
// the module that is current when the component is enabled or disabled.

#include "engine/object/Object.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/InputModules.h"
#include "scripting/ui/support/IEventIgnoreHandler.h"

namespace vg::scripting {

class StandaloneFallbackInputModule : public engine::StandaloneInputModule {
 public:
  engine::Scenode* FallbackTarget() const { return m_FallbackTarget.Get(); }
  void SetFallbackTarget(engine::Scenode* target) { m_FallbackTarget = engine::Ref<engine::Scenode>(target); }

  // Whether the last pointer data of that id is over a node that is, or lies below, an active
  // drag handler (what camera controllers ask before they take a touch).
  bool IsPointerOverScenodeDraggable(int pointerId = kMouseLeftId) const;
  // The node the last pointer data of that id is over, or null.
  engine::Scenode* GetLastRaycastResult(int pointerId = kMouseLeftId) const;

  // From `hit` upwards: the nearest node with a handler of kind T that does not pass it on;
  // `fallback` when none is left.
  template <class T>
  static engine::Scenode* FindTarget(engine::Scenode* hit, engine::Scenode* fallback = nullptr) {
    for (engine::Scenode* node = hit; node != nullptr; node = node->parent()) {
      const std::vector<T*> handlers = engine::ExecuteEvents::GetEventList<T>(node);
      if (handlers.empty()) continue;
      for (T* handler : handlers) {
        auto* ignorer = dynamic_cast<IEventIgnoreHandler*>(handler);
        if (ignorer == nullptr || !ignorer->CanIgnore<T>()) return node;
      }
    }
    return fallback;
  }

  // Delivers the event to FindTarget's node; returns it (nullptr when nobody took it).
  template <class T, class Functor>
  static engine::Scenode* Deliver(engine::Scenode* hit, engine::BaseEventData& data, Functor&& functor,
                                  engine::Scenode* fallback = nullptr) {
    engine::Scenode* target = FindTarget<T>(hit, fallback);
    if (target != nullptr) engine::ExecuteEvents::Execute<T>(target, data, functor);
    return target;
  }

 protected:
  engine::Scenode* FindPointerHandler(PointerHandler kind, engine::PointerEventData& pointer,
                                      engine::Scenode* currentOverGo) override;
  void ReleaseMouse(engine::PointerEventData& pointerEvent, engine::Scenode* currentOverGo) override;

 private:
  template <class T>
  engine::Scenode* WalkHits() const;

  engine::Ref<engine::Scenode> m_FallbackTarget;
};

}  // namespace vg::scripting
