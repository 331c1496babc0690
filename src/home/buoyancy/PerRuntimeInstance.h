#pragma once
// The current runtime's one instance of a home-base service component (a weak reference, so a
// destroyed service reads as absent and the next access makes a new one).

#include "core/runtime/PerRuntime.h"
#include "engine/object/Object.h"

namespace vg::home {

template <class T>
class PerRuntimeInstance final : public core::PerRuntime<PerRuntimeInstance<T>> {
 public:
  using core::PerRuntime<PerRuntimeInstance<T>>::PerRuntime;
  void Clear() { instance = nullptr; }

  // The live instance when one exists (never creates one).
  static T* Find() {
    PerRuntimeInstance* state = PerRuntimeInstance::TryGet();
    return state != nullptr ? state->instance.Get() : nullptr;
  }

  engine::Ref<T> instance;
};

}  // namespace vg::home
