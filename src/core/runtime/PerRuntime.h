#pragma once
// State that belongs to a running application, reached through static accessors: the current
// runtime's copy (a runtime extension made on first use), or without a runtime (tools) one
// process-wide copy that the owner's process reset empties with ClearDetached.
//
//   class UIManagerState final : public core::PerRuntime<UIManagerState> {
//    public:
//     using PerRuntime::PerRuntime;
//     void Clear();  // back to the first-use state
//     ...
//   };
//   UIManagerState::Get().open.push_back(view);
//
// Main thread, like the runtime's other extensions.

#include "engine/loop/Runtime.h"

namespace vg::core {

template <class T>
class PerRuntime : public engine::RuntimeExtension {
 public:
  PerRuntime() = default;
  explicit PerRuntime(engine::Runtime&) {}

  // The current runtime's copy (made now when it has none yet), or the process-wide one.
  static T& Get() {
    engine::Runtime* runtime = engine::Runtime::TryCurrent();
    return runtime ? runtime->Extension<T>() : Detached();
  }
  // For look-ups and removals: null when the current runtime never made one, so nothing is
  // created; the process-wide copy without a runtime.
  static T* TryGet() {
    engine::Runtime* runtime = engine::Runtime::TryCurrent();
    return runtime ? runtime->FindExtension<T>() : &Detached();
  }
  // Empties the process-wide copy (for the owner's process reset).
  static void ClearDetached() { Detached().Clear(); }

 private:
  static T& Detached() {
    static T state;
    return state;
  }
};

}  // namespace vg::core
