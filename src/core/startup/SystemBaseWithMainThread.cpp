/*
 * Passes posted actions through a dispatcher that the system's frame update empties.
 */
#include "core/startup/SystemBaseWithMainThread.h"

namespace vg::core {

void SystemBaseWithMainThread::RunOnMainThread(std::function<void()> runnable) {
  m_Callbacks.Post(std::move(runnable));
}

// A subclass that overrides OnUpdate must call this one, or its posted actions stay queued.
void SystemBaseWithMainThread::OnUpdate() { m_Callbacks.Drain(); }

}  // namespace vg::core
