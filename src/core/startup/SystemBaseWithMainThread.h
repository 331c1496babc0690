#pragma once
// A system whose work may be posted from any thread (SDK and Java callbacks); the posted actions
// run on the main thread in the system's next OnUpdate, each guarded. Idle cost: one atomic read.

#include <functional>

#include "core/startup/SystemBase.h"
#include "engine/threading/MainThreadDispatcher.h"

namespace vg::core {

class SystemBaseWithMainThread : public SystemBase {
 public:
  // Callable from any thread. An empty action is accepted and skipped.
  void RunOnMainThread(std::function<void()> runnable);

  // Runs the actions posted before this call; actions they post run in the next frame.
  void OnUpdate() override;

 protected:
  SystemBaseWithMainThread() = default;

 private:
  engine::MainThreadDispatcher m_Callbacks;
};

}  // namespace vg::core
