/*
 * Drives started routines as tasks in one list that both frame phases walk. Start runs the first
 * step at once; a suspension leaves its wait and the innermost handle in the task, and a phase
 * calls Resume once that wait is over. Stop and StopAll finish an idle task immediately, but only
 * flag one whose step or predicate is running, to be finished when that returns. Finished tasks
 * stay listed until Compact runs outside any pass.
 */
#include "engine/routine/RoutineScheduler.h"

#include <algorithm>

#include "engine/log/Logger.h"

namespace vg::engine {

namespace {
RoutineScheduler* s_CurrentScheduler = nullptr;
}

RoutineScheduler* RoutineScheduler::TryCurrent() { return s_CurrentScheduler; }
void RoutineScheduler::SetCurrent(RoutineScheduler* scheduler) { s_CurrentScheduler = scheduler; }

RoutineScheduler::~RoutineScheduler() { StopEverything(); }

RoutineHandle RoutineScheduler::Start(Object* host, Routine routine) {
  if (!routine) return {};
  auto task = std::make_shared<RoutineTask>();
  task->id = m_NextId++;
  task->hasHost = host != nullptr;
  task->host = Ref<Object>(host);
  task->root = std::move(routine);
  // Must precede the first step: with a null task, await_suspend records no wait and nothing would
  // resume the routine.
  task->root.m_Handle.promise().task = task.get();
  task->leaf = task->root.m_Handle;
  // Listed before it runs, so a StopAll made by the first step finds the task and flags it.
  m_Tasks.push_back(task);
  Resume(task);
  return RoutineHandle(task);
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
  auto task = handle.m_Task.lock();
  if (!task || task->finished) return;
  if (task->resuming) {
    task->stopRequested = true;  // ended once its current step returns
    return;
  }
  Finish(*task);
}

void RoutineScheduler::StopAll(const Object* host) {
  for (const auto& task : m_Tasks) {
    if (task->finished || !task->hasHost) continue;
    if (task->host.GetInstanceID() != (host ? host->GetInstanceID() : 0)) continue;
    if (task->resuming) {
      task->stopRequested = true;
    } else {
      Finish(*task);
    }
  }
}

void RoutineScheduler::StopEverything() {
  for (const auto& task : m_Tasks) {
    if (!task->finished) Finish(*task);
  }
  m_Tasks.clear();
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineTask>& task) {
  task->wait = {};
  task->resuming = true;
  task->leaf.resume();
  task->resuming = false;
  auto& promise = task->root.m_Handle.promise();
  if (task->root.IsDone()) {
    // The promise lives in the root's frame, so the exception is logged before Finish destroys
    // that frame.
    if (promise.exception) {
      const Object* context = task->host.Get();
      try {
        std::rethrow_exception(promise.exception);
      } catch (const std::exception& e) {
        Debug::LogException(e, context);
      } catch (...) {
        Debug::LogError("Routine ended by an unknown exception", context);
      }
    }
    Finish(*task);
  } else if (task->stopRequested) {
    Finish(*task);
  }
}

void RoutineScheduler::Finish(RoutineTask& task) {
  // Set first, because destroying the frames runs destructors of their locals: one that calls Stop
  // on this routine then returns early instead of finishing it again.
  task.finished = true;
  task.leaf = {};
  task.wait = {};
  task.root = Routine();  // destroys the chain's frames, nested routines included
}

bool RoutineScheduler::HostGone(const RoutineTask& task) const {
  if (!task.hasHost) return false;
  Object* host = task.host.Get();
  if (host == nullptr) return true;
  if (const auto* routineHost = dynamic_cast<const IRoutineHost*>(host)) return !routineHost->RoutinesMayRun();
  return false;
}

void RoutineScheduler::RunRoutinePhase(std::int64_t frame, double scaledNow, double realNow) {
  ++m_PassDepth;
  const std::size_t count = m_Tasks.size();
  // Routines started during the pass land beyond count and are first looked at in the next pass.
  for (std::size_t i = 0; i < count && i < m_Tasks.size(); ++i) {
    // A copy of the pointer, since a routine that starts another can reallocate the vector.
    std::shared_ptr<RoutineTask> task = m_Tasks[i];
    if (task->finished || task->resuming) continue;
    if (HostGone(*task)) {
      Finish(*task);
      continue;
    }
    const RoutineWait& wait = task->wait;
    // A wait recorded in frame 10 is first examined in frame 11, so even a zero-second wait costs
    // a frame.
    if (frame <= wait.suspendedFrame) continue;
    bool ready = false;
    switch (wait.kind) {
      case RoutineWait::Kind::None:
      case RoutineWait::Kind::NextFrame: ready = true; break;
      case RoutineWait::Kind::EndOfFrame: ready = false; break;
      case RoutineWait::Kind::ScaledTime: ready = scaledNow >= wait.until; break;
      case RoutineWait::Kind::RealTime: ready = realNow >= wait.until; break;
      case RoutineWait::Kind::Condition: {
        // The predicate runs routine code: a stop from inside it must wait until it returns,
        // or the predicate and the frame it lives in would be destroyed under it.
        task->resuming = true;
        try {
          ready = !wait.ready || wait.ready();
        } catch (...) {
          // A throwing predicate ends the whole routine here; the exception is not raised inside
          // the coroutine, so its own try blocks do not see it.
          task->resuming = false;
          Debug::LogCurrentException(task->host.Get());
          Finish(*task);
          continue;
        }
        task->resuming = false;
        if (task->stopRequested) {
          Finish(*task);
          continue;
        }
        break;
      }
    }
    if (ready) Resume(task);
  }
  --m_PassDepth;
  Compact();
}

void RoutineScheduler::RunEndOfFramePhase() {
  ++m_PassDepth;
  // Collected up front: resumed routines may add tasks, and one that waits for the end of frame
  // again must not run twice in this phase.
  std::vector<std::shared_ptr<RoutineTask>> waiting;
  for (const auto& task : m_Tasks) {
    if (!task->finished && task->wait.kind == RoutineWait::Kind::EndOfFrame) waiting.push_back(task);
  }
  for (const auto& task : waiting) {
    if (task->finished) continue;
    if (HostGone(*task)) {
      Finish(*task);
      continue;
    }
    Resume(task);
  }
  --m_PassDepth;
  Compact();
}

void RoutineScheduler::Compact() {
  if (m_PassDepth > 0) return;
  std::erase_if(m_Tasks, [](const auto& task) { return task->finished; });
}

std::size_t RoutineScheduler::RunningCount() const {
  return static_cast<std::size_t>(
      std::count_if(m_Tasks.begin(), m_Tasks.end(), [](const auto& t) { return !t->finished; }));
}

}  // namespace vg::engine
