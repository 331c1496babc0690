#pragma once
// A fixed set of worker threads running queued work in order of submission.
//
//   TaskHandle handle = TaskPool::Shared().Run([](const CancellationToken& token) {
//     while (!token.IsCancellationRequested() && MoreToDo()) DoSomeWork();
//   });
//   handle.Cancel();   // queued work is skipped; running work sees its token cancelled
//
// Work that throws is logged through the engine logger and its handle still reports done.
// Results go back to the main thread through a MainThreadDispatcher, never through the handle.
// Destroying a pool skips (and cancels) the queued work, cancels the tokens of the running work
// and waits for it to end, then joins its threads. Work must not wait for other work of its own
// pool.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/threading/BlockingQueue.h"
#include "engine/threading/CancellationToken.h"

namespace vg::engine {

namespace detail {
struct TaskState {
  std::function<void(const CancellationToken&)> work;
  CancellationTokenSource cancellation;
  std::mutex mutex;
  std::condition_variable doneChanged;
  bool done = false;  // guarded by mutex
};
}  // namespace detail

class TaskHandle {
 public:
  // A handle to no work: done, not cancelled.
  TaskHandle() = default;

  void Cancel();
  bool IsCancelled() const;
  bool IsDone() const;
  // Blocks until the work has finished or was skipped. For tests and teardown only: the main
  // thread never waits on work.
  void Wait() const;

 private:
  friend class TaskPool;
  explicit TaskHandle(std::shared_ptr<detail::TaskState> state) : m_State(std::move(state)) {}

  std::shared_ptr<detail::TaskState> m_State;
};

class TaskPool {
 public:
  using Work = std::function<void(const CancellationToken&)>;

  // At least one worker.
  explicit TaskPool(std::size_t workerCount);
  ~TaskPool();
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;

  // The process pool, created on first use: hardware concurrency, at least 2, at most 8.
  static TaskPool& Shared();

  // Empty work, or work given to a pool being destroyed, comes back done and cancelled.
  TaskHandle Run(Work work);

  std::size_t WorkerCount() const { return m_Workers.size(); }

 private:
  void WorkerLoop();

  BlockingQueue<std::shared_ptr<detail::TaskState>> m_Queue;
  std::atomic<bool> m_Stopping{false};
  std::mutex m_RunningMutex;
  std::vector<std::shared_ptr<detail::TaskState>> m_Running;  // guarded by m_RunningMutex
  std::vector<std::thread> m_Workers;
};

}  // namespace vg::engine
