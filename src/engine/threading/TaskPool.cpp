#include "engine/threading/TaskPool.h"

#include <algorithm>

#include "engine/log/Guarded.h"
#include "engine/threading/MainThreadDispatcher.h"

namespace vg::engine {

namespace {
void MarkDone(detail::TaskState& state) {
  // What the work captured is released before anyone is told it is done.
  {
    TaskPool::Work finished;
    finished.swap(state.work);
  }
  {
    std::lock_guard lock(state.mutex);
    state.done = true;
  }
  state.doneChanged.notify_all();
}
}  // namespace

void TaskHandle::Cancel() {
  if (m_State) m_State->cancellation.Cancel();
}

bool TaskHandle::IsCancelled() const {
  return m_State && m_State->cancellation.IsCancellationRequested();
}

bool TaskHandle::IsDone() const {
  if (!m_State) return true;
  std::lock_guard lock(m_State->mutex);
  return m_State->done;
}

void TaskHandle::Wait() const {
  if (!m_State) return;
  std::unique_lock lock(m_State->mutex);
  m_State->doneChanged.wait(lock, [this] { return m_State->done; });
}

TaskPool::TaskPool(std::size_t workerCount) {
  workerCount = std::max<std::size_t>(1, workerCount);
  m_Workers.reserve(workerCount);
  for (std::size_t i = 0; i < workerCount; ++i) m_Workers.emplace_back([this] { WorkerLoop(); });
}

TaskPool::~TaskPool() {
  {
    std::lock_guard lock(m_RunningMutex);
    m_Stopping.store(true, std::memory_order_release);
    for (const auto& state : m_Running) state->cancellation.Cancel();
  }
  m_Queue.Close();
  for (std::thread& worker : m_Workers) worker.join();
}

TaskPool& TaskPool::Shared() {
  // Workers post to the main dispatcher; made first, it is destroyed after the pool has joined
  // them at exit.
  (void)MainThreadDispatcher::Main();
  static TaskPool s_Shared(std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, 8));
  return s_Shared;
}

TaskHandle TaskPool::Run(Work work) {
  auto state = std::make_shared<detail::TaskState>();
  state->work = std::move(work);
  if (!state->work || m_Stopping.load(std::memory_order_acquire) || !m_Queue.Push(state)) {
    state->cancellation.Cancel();
    MarkDone(*state);
  }
  return TaskHandle(state);
}

void TaskPool::WorkerLoop() {
  // After Close the queue still hands out what was queued, so every handle reaches done.
  while (auto next = m_Queue.Pop()) {
    std::shared_ptr<detail::TaskState> state = std::move(*next);
    {
      // Under the lock, so the destructor either sees this work running or it is skipped here.
      std::lock_guard lock(m_RunningMutex);
      if (m_Stopping.load(std::memory_order_relaxed)) {
        state->cancellation.Cancel();
      } else {
        m_Running.push_back(state);
      }
    }
    if (!state->cancellation.IsCancellationRequested()) {
      const CancellationToken token = state->cancellation.Token();
      GuardedCall(nullptr, [&] { state->work(token); });
    }
    {
      std::lock_guard lock(m_RunningMutex);
      std::erase(m_Running, state);
    }
    MarkDone(*state);
  }
}

}  // namespace vg::engine
