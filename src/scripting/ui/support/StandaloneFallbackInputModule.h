#pragma once
// The input module's choice of target: the nearest node from the hit upwards that handles the
// event kind, passing over nodes whose every handler of that kind is an IEventIgnoreHandler
// that answers true; the fallback target when none is left.

#include "engine/ui/ExecuteEvents.h"
#include "scripting/ui/support/IEventIgnoreHandler.h"

namespace vg::scripting {

class StandaloneFallbackInputModule {
 public:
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
  static engine::Scenode* Deliver(engine::Scenode* hit, engine::BaseEventData& data,
                                  Functor&& functor, engine::Scenode* fallback = nullptr) {
    engine::Scenode* target = FindTarget<T>(hit, fallback);
    if (target != nullptr) engine::ExecuteEvents::Execute<T>(target, data, functor);
    return target;
  }
};

}  // namespace vg::scripting
