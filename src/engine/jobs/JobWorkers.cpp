/*
 * Takes jobs from scheduling through dependency counting and batch execution to completion.
 * Schedule runs small jobs in place or hands them to Submit, which registers them with unfinished
 * dependencies or queues them; worker threads and CompleteNode then claim batches through
 * RunClaimed. The thread that ends a job's last batch calls Finish, where MarkDone releases
 * dependents. One mutex guards the queue and the dependency counts, while batch claims use atomics
 * alone.
 */
#include "engine/jobs/JobWorkers.h"

#include <algorithm>


namespace vg::engine {

namespace {

// The job behind a combined handle: no work of its own.
class CombinedJob final : public detail::JobNode {
 public:
  CombinedJob() : JobNode("CombineDependencies") {}
  int BatchCount() const override { return 0; }
  void RunBatch(int) override {}
  void RunInline() override {}
};

// Turns anything thrown into the node's failure, since an exception leaving a worker's thread
// function would end the process.
void RunGuarded(detail::JobNode& node, auto&& body) {
  try {
    body();
  } catch (const std::exception& e) {
    node.Fail(e.what());
  } catch (...) {
    node.Fail("unknown exception");
  }
}

}  // namespace

JobWorkers::JobWorkers(Runtime&) {
  const unsigned hardware = std::thread::hardware_concurrency();
  // hardware_concurrency may return 0, which the clamp turns into 1 thread; a report of 8 gives 7.
  const int count = std::max(1, static_cast<int>(hardware) - 1);
  m_Threads.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) m_Threads.emplace_back([this] { WorkerLoop(); });
}

JobWorkers::~JobWorkers() {
  StopThreads();
  for (const auto& weak : m_Failed) {
    if (auto node = weak.lock()) node->ReportOnce();
  }
}

void JobWorkers::StopThreads() {
  CompleteNode(nullptr);
  {
    // Set under the lock, so a worker between testing its wait condition and going to sleep cannot
    // miss the change.
    std::lock_guard lock(m_Mutex);
    m_Stopping = true;
  }
  m_WorkReady.notify_all();
  for (std::thread& thread : m_Threads) thread.join();
  m_Threads.clear();
}

void JobWorkers::SetWorkerCount(int count) {
  count = std::max(1, count);
  if (count == WorkerCount()) return;
  StopThreads();
  {
    // New threads would leave WorkerLoop at once if the flag from StopThreads were still set.
    std::lock_guard lock(m_Mutex);
    m_Stopping = false;
  }
  m_Threads.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) m_Threads.emplace_back([this] { WorkerLoop(); });
}

JobWorkers* JobWorkers::TryCurrent() {
  Runtime* runtime = Runtime::TryCurrent();
  if (runtime == nullptr || runtime->IsShutDown()) return nullptr;
  return &runtime->Extension<JobWorkers>();
}

JobHandle JobWorkers::Schedule(std::shared_ptr<detail::JobNode> node, int items,
                               const JobHandle& dependsOn) {
  JobWorkers* workers = TryCurrent();
  if (workers == nullptr || (items <= kInlineItems && dependsOn.IsCompleted())) {
    // Its dependencies are done (without workers every job is); keep them for Complete's report.
    if (dependsOn.m_Node) node->m_Dependencies.push_back(dependsOn.m_Node);
    // This path bypasses Submit: Prepare is not called and m_Workers stays null, so RunInline has
    // to do its own setup.
    RunGuarded(*node, [&] { node->RunInline(); });
    node->m_Done.store(true, std::memory_order_release);
    return JobHandle(std::move(node));
  }
  const JobHandle dependencies[] = {dependsOn};
  return workers->Submit(std::move(node), dependencies);
}

JobHandle JobWorkers::Combine(std::span<const JobHandle> dependencies) {
  std::vector<JobHandle> jobs;
  const JobHandle* pending = nullptr;
  for (const JobHandle& handle : dependencies) {
    if (!handle.m_Node) continue;
    jobs.push_back(handle);
    if (!handle.IsCompleted()) pending = &handle;
  }
  if (jobs.size() <= 1) return jobs.empty() ? JobHandle() : jobs.front();
  if (pending == nullptr) {
    // Nothing left to wait for; keep the jobs so that Complete still reports their failures.
    auto node = MakeNode<CombinedJob>();
    for (const JobHandle& handle : jobs) node->m_Dependencies.push_back(handle.m_Node);
    node->m_Done.store(true, std::memory_order_release);
    return JobHandle(std::move(node));
  }
  // An unfinished job has been through Submit, so its m_Workers is set. Should it finish
  // meanwhile, Submit notices, as it tests each dependency again under the lock.
  return pending->m_Node->m_Workers->Submit(MakeNode<CombinedJob>(), jobs);
}

JobHandle JobWorkers::Submit(std::shared_ptr<detail::JobNode> node,
                             std::span<const JobHandle> dependsOn) {
  node->m_Workers = this;
  RunGuarded(*node, [&] { node->Prepare(); });
  // A failed Prepare leaves the job without batches: it still waits for its dependencies, then
  // counts as done and releases its dependents.
  const int batches = node->HasFailed() ? 0 : node->BatchCount();
  node->m_Batches = batches;
  node->m_Remaining.store(batches, std::memory_order_relaxed);
  bool queued = false;
  {
    std::lock_guard lock(m_Mutex);
    ++m_Unfinished;
    for (const JobHandle& dependency : dependsOn) {
      if (!dependency.m_Node) continue;
      node->m_Dependencies.push_back(dependency.m_Node);
      // Done is set under this lock, so a dependency not done here will hear of its dependent.
      if (!dependency.m_Node->IsDone()) {
        // A handle listed twice counts twice and is also stored twice as a dependent, so the
        // decrements in MarkDone still reach zero.
        ++node->m_PendingDependencies;
        dependency.m_Node->m_Dependents.push_back(node);
      }
    }
    if (node->m_PendingDependencies == 0) {
      if (batches == 0) {
        // A new job has no dependents yet: nothing becomes ready through it.
        m_Finished.clear();
        MarkDone(node, m_Finished);
      } else {
        PushReady(node);
        queued = true;
      }
    }
  }
  if (queued) m_WorkReady.notify_all();
  m_JobDone.notify_all();
  return JobHandle(std::move(node));
}

void JobWorkers::CompleteNode(const detail::JobNode* node) {
  std::unique_lock lock(m_Mutex);
  for (;;) {
    if (node != nullptr ? node->IsDone() : m_Unfinished == 0) return;
    if (HasReadyJob()) {
      // The copy keeps the job alive: once the lock is released, HasReadyJob on another thread may
      // drop the queue's reference.
      std::shared_ptr<detail::JobNode> job = m_Ready[m_ReadyHead];
      lock.unlock();
      RunClaimed(job);
      job.reset();
      lock.lock();
      continue;
    }
    // Every ready batch is taken by a worker: wait for a job to end or new work to be ready.
    m_JobDone.wait(lock);
  }
}

bool JobWorkers::HasReadyJob() {
  while (m_ReadyHead < m_Ready.size()) {
    const detail::JobNode& front = *m_Ready[m_ReadyHead];
    if (front.m_NextBatch.load(std::memory_order_relaxed) < front.m_Batches) return true;
    m_Ready[m_ReadyHead++].reset();
  }
  m_Ready.clear();
  m_ReadyHead = 0;
  return false;
}

void JobWorkers::PushReady(std::shared_ptr<detail::JobNode> node) {
  m_Ready.push_back(std::move(node));
}

void JobWorkers::RunClaimed(const std::shared_ptr<detail::JobNode>& node) {
  for (;;) {
    const int batch = node->m_NextBatch.fetch_add(1, std::memory_order_relaxed);
    // With 3 batches the claims 0, 1 and 2 run; later ones get 3 or more and leave, so the counter
    // may pass m_Batches.
    if (batch >= node->m_Batches) return;
    RunBatch(node, batch);
  }
}

void JobWorkers::RunBatch(const std::shared_ptr<detail::JobNode>& node, int batch) {
  RunGuarded(*node, [&] { node->RunBatch(batch); });
  // fetch_sub returns the old value, so of 3 batches the last to end sees 1 and alone calls
  // Finish; acq_rel makes the writes of the other batches visible to it.
  if (node->m_Remaining.fetch_sub(1, std::memory_order_acq_rel) == 1) Finish(node);
}

void JobWorkers::Finish(const std::shared_ptr<detail::JobNode>& node) {
  bool queued = false;
  {
    std::lock_guard lock(m_Mutex);
    std::vector<std::shared_ptr<detail::JobNode>>& ready = m_Finished;
    ready.clear();
    ready.push_back(node);
    // Combined jobs that become ready are done at once; MarkDone appends them to `ready`.
    for (std::size_t i = 0; i < ready.size(); ++i) {
      // Copied because MarkDone may grow the vector and move its elements while still using this
      // node.
      std::shared_ptr<detail::JobNode> current = ready[i];
      // Entry 0 is the job that just ran its last batch; later entries are newly ready and finish
      // here only if they have no batches.
      if (i == 0 || current->m_Batches == 0) {
        MarkDone(current, ready);
      } else {
        PushReady(std::move(current));
        queued = true;
      }
    }
    ready.clear();
  }
  if (queued) m_WorkReady.notify_all();
  m_JobDone.notify_all();
}

void JobWorkers::MarkDone(const std::shared_ptr<detail::JobNode>& node,
                          std::vector<std::shared_ptr<detail::JobNode>>& ready) {
  node->m_Done.store(true, std::memory_order_release);
  --m_Unfinished;
  if (node->HasFailed()) {
    // The weak entries do not keep nodes alive; pruning expired ones stops the list from growing
    // with every failure.
    std::erase_if(m_Failed, [](const auto& weak) { return weak.expired(); });
    m_Failed.push_back(node);
  }
  detail::JobNodeList& dependents = node->m_Dependents;
  for (int i = 0; i < dependents.size(); ++i) {
    if (--dependents[i]->m_PendingDependencies == 0) ready.push_back(std::move(dependents[i]));
  }
  // Drops the references to dependents still waiting on other jobs; they hold this node in
  // m_Dependencies, so keeping them would form an ownership cycle.
  dependents.clear();
}

void JobWorkers::WorkerLoop() {
  std::unique_lock lock(m_Mutex);
  for (;;) {
    m_WorkReady.wait(lock, [&] { return m_Stopping || HasReadyJob(); });
    if (!HasReadyJob()) return;  // stopping with nothing left
    std::shared_ptr<detail::JobNode> job = m_Ready[m_ReadyHead];
    lock.unlock();
    RunClaimed(job);
    job.reset();
    lock.lock();
  }
}

}  // namespace vg::engine
