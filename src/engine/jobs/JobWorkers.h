#pragma once
// The job workers of one runtime: a small pool of threads (hardware concurrency minus one, at
// least one) that runs the batches of scheduled jobs, with the main thread helping while it waits
// in JobHandle::Complete(). Created on first use by the job types (Jobs.h); when the runtime shuts
// down it completes every outstanding job (reporting failures nobody completed) and joins its
// threads before the runtime's objects are destroyed.
//
// Ready jobs are taken in the order they became ready; their batches are handed out one at a time
// to whichever thread asks next. A thread holding a ready job claims its batches without the lock;
// job nodes and the ready queue reuse their storage, so a steady frame of jobs allocates nothing. A job becomes ready when all its dependencies are done; a job
// with no batches (a combined handle) is done then. Failures: a batch that throws stops at the
// throwing index (the rest of that batch is skipped; a job run on the main thread at Schedule is
// one batch), the job's other batches still run, the job counts as done (its dependents run) and
// its first failure is reported at Complete().

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/jobs/JobHandle.h"
#include "engine/jobs/JobNodePool.h"
#include "engine/loop/Runtime.h"

namespace vg::engine {

class JobWorkers final : public RuntimeExtension {
 public:
  // A job with at most this many items, whose dependencies are done, runs at once on the
  // scheduling thread: handing it to a worker would cost more than it saves.
  static constexpr int kInlineItems = 1024;

  explicit JobWorkers(Runtime& runtime);
  ~JobWorkers() override;

  // The current runtime's workers; null when no runtime runs or it has shut down (jobs then run
  // at once on the calling thread).
  static JobWorkers* TryCurrent();

  int WorkerCount() const { return static_cast<int>(m_Threads.size()); }
  // Main thread: completes every outstanding job, then runs `count` threads (at least one) from
  // now on, for measurements and tests that need a given number of workers.
  void SetWorkerCount(int count);

  // A job node of the current runtime's pool (the plain heap without a runtime).
  template <class Node, class... Args>
  static std::shared_ptr<Node> MakeNode(Args&&... args) {
    JobWorkers* workers = TryCurrent();
    return std::allocate_shared<Node>(
        detail::JobNodeAllocator<Node>(workers ? workers->m_Pool : nullptr),
        std::forward<Args>(args)...);
  }

  // Schedules a job of `items` items after `dependsOn`; main thread.
  static JobHandle Schedule(std::shared_ptr<detail::JobNode> node, int items,
                            const JobHandle& dependsOn);
  // A job with no batches that is done once all `dependencies` are.
  static JobHandle Combine(std::span<const JobHandle> dependencies);

 private:
  friend class JobHandle;

  JobHandle Submit(std::shared_ptr<detail::JobNode> node, std::span<const JobHandle> dependsOn);
  // Main thread: runs ready batches until `node` is done (nullptr: until every job is done).
  void CompleteNode(const detail::JobNode* node);
  // The lock is held: drops ready jobs whose batches are all claimed; true when one is left.
  bool HasReadyJob();
  // The lock is held: queues a job whose dependencies are done.
  void PushReady(std::shared_ptr<detail::JobNode> node);
  // Without the lock: claims and runs the job's batches until none is left to claim.
  void RunClaimed(const std::shared_ptr<detail::JobNode>& node);
  void RunBatch(const std::shared_ptr<detail::JobNode>& node, int batch);
  void Finish(const std::shared_ptr<detail::JobNode>& node);
  // The lock is held; `ready` collects dependents whose dependencies are now all done.
  void MarkDone(const std::shared_ptr<detail::JobNode>& node,
                std::vector<std::shared_ptr<detail::JobNode>>& ready);
  void WorkerLoop();
  // Completes every job, then stops and joins the threads.
  void StopThreads();

  std::mutex m_Mutex;
  std::condition_variable m_WorkReady;
  std::condition_variable m_JobDone;
  // Ready jobs from m_ReadyHead on; emptied (keeping its storage) once all are taken.
  std::vector<std::shared_ptr<detail::JobNode>> m_Ready;
  std::size_t m_ReadyHead = 0;
  // Finish's list of jobs that became ready (guarded by the lock; kept for its storage).
  std::vector<std::shared_ptr<detail::JobNode>> m_Finished;
  std::shared_ptr<detail::JobNodePool> m_Pool = std::make_shared<detail::JobNodePool>();
  std::vector<std::weak_ptr<detail::JobNode>> m_Failed;
  int m_Unfinished = 0;
  bool m_Stopping = false;
  std::vector<std::thread> m_Threads;
};

}  // namespace vg::engine
