/*
 * Records what a suspended coroutine waits on in its RoutineTask and links nested routines to
 * their callers, so the innermost one can be resumed directly.
 */
#include "engine/routine/Routine.h"

#include "engine/routine/RoutineScheduler.h"

namespace vg::engine {

std::int64_t RoutineFrameNow();

void Routine::promise_type::WaitAwaiter::await_suspend(Handle h) {
  RoutineTask* task = promise->task;
  if (task == nullptr) return;  // not started through a scheduler: it simply stays suspended
  task->leaf = h;
  task->wait = std::move(wait);
  task->wait.suspendedFrame = RoutineFrameNow();
}

bool NestedRoutineAwaiter::await_ready() {
  if (!nested) return true;
  auto handle = nested.m_Handle;
  handle.promise().task = parent->task;
  handle.resume();
  return handle.done();
}

// Reached only when the first step left the nested routine suspended; its final_suspend later
// jumps to h, continuing the caller.
void NestedRoutineAwaiter::await_suspend(Routine::Handle h) noexcept {
  nested.m_Handle.promise().continuation = h;
}

void NestedRoutineAwaiter::await_resume() {
  if (nested && nested.m_Handle.promise().exception) {
    std::rethrow_exception(nested.m_Handle.promise().exception);
  }
}

}  // namespace vg::engine
