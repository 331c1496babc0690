#pragma once
// The handle of a scheduled job: wait for it, ask whether it is done, and chain jobs.
//
//   JobHandle a = MoveJob{...}.Schedule(transforms);
//   JobHandle b = HeightJob{...}.Schedule(count, 64, a);   // b starts once a is done
//   b.Complete();                                          // a and b are done here
//
// Complete() runs on the main thread: it returns once the job and everything it depends on have
// finished, running ready batches itself meanwhile instead of idling. A job that threw is
// reported there, once, as an error line "Job <name> failed: <what>" through the engine logger;
// completing a handle reports every failed job of its chain that has not been reported yet. A
// default handle is complete.

#include <atomic>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vg::engine {

class JobWorkers;
class JobHandle;

namespace detail {

class JobNode;

// A short list of jobs (a job's dependencies or dependents: one or two as a rule) that keeps
// the first two in place and allocates only past them.
class JobNodeList {
 public:
  int size() const { return m_Count; }
  bool empty() const { return m_Count == 0; }
  std::shared_ptr<JobNode>& operator[](int i) {
    return i < kInline ? m_Inline[i] : m_More[static_cast<std::size_t>(i - kInline)];
  }
  const std::shared_ptr<JobNode>& operator[](int i) const {
    return i < kInline ? m_Inline[i] : m_More[static_cast<std::size_t>(i - kInline)];
  }
  void push_back(std::shared_ptr<JobNode> node) {
    if (m_Count < kInline) {
      m_Inline[m_Count] = std::move(node);
    } else {
      m_More.push_back(std::move(node));
    }
    ++m_Count;
  }
  void clear() {
    for (auto& node : m_Inline) node.reset();
    m_More.clear();
    m_Count = 0;
  }

 private:
  static constexpr int kInline = 2;
  std::shared_ptr<JobNode> m_Inline[kInline];
  std::vector<std::shared_ptr<JobNode>> m_More;
  int m_Count = 0;
};

// One scheduled job: its batches, its place in the dependency graph and its first failure.
class JobNode {
 public:
  // `name` names the job in failure reports; it must outlive the job (a literal, or the
  // per-type name of JobName).
  explicit JobNode(std::string_view name) : m_Name(name) {}
  virtual ~JobNode() = default;
  JobNode(const JobNode&) = delete;
  JobNode& operator=(const JobNode&) = delete;

  std::string Name() const { return std::string(m_Name); }
  bool IsDone() const { return m_Done.load(std::memory_order_acquire); }

  // Called once on the scheduling thread before any batch runs; fixes BatchCount().
  virtual void Prepare() {}
  virtual int BatchCount() const = 0;
  // Runs one batch on a worker or on the main thread. Exceptions are caught by the caller.
  virtual void RunBatch(int batch) = 0;
  // Runs the whole job at once on the main thread (a small job whose dependencies are done).
  virtual void RunInline() = 0;

  // Keeps the first failure; thread-safe.
  void Fail(std::string what);
  bool HasFailed() const;
  std::string Failure() const;
  // Main thread, once the job is done: logs its failure unless that was done before. Returns
  // false when the job had been reported already.
  bool ReportOnce();

 private:
  friend class vg::engine::JobWorkers;
  friend class vg::engine::JobHandle;

  std::string_view m_Name;
  std::atomic<bool> m_Done{false};
  std::atomic<int> m_Remaining{0};
  // Batches are claimed one at a time by whichever thread holds the job, without the lock; the
  // count is fixed at submission.
  std::atomic<int> m_NextBatch{0};
  int m_Batches = 0;
  // Guarded by the workers' mutex.
  int m_PendingDependencies = 0;
  JobNodeList m_Dependents;
  // Main thread: what this job waited for (walked and released by Complete) and whether its
  // failure has been reported.
  JobNodeList m_Dependencies;
  bool m_Reported = false;
  JobWorkers* m_Workers = nullptr;

  mutable std::mutex m_FailureMutex;
  bool m_Failed = false;
  std::string m_Failure;
};

}  // namespace detail

class JobHandle {
 public:
  JobHandle() = default;

  // Main thread. Waits for the job and its dependencies, helping with their batches, then
  // reports their failures.
  void Complete();
  bool IsCompleted() const { return !m_Node || m_Node->IsDone(); }
  // Main thread: true when this handle's job runs after `other` for sure: `other` is the same
  // job, a default handle, or one this job was scheduled to depend on directly (and has not been
  // completed through this handle yet).
  bool DependsOn(const JobHandle& other) const;

  // A handle complete once every one of the given handles is.
  static JobHandle CombineDependencies(const JobHandle& a, const JobHandle& b);
  static JobHandle CombineDependencies(const JobHandle& a, const JobHandle& b, const JobHandle& c);
  static JobHandle CombineDependencies(std::span<const JobHandle> handles);

 private:
  friend class JobWorkers;
  explicit JobHandle(std::shared_ptr<detail::JobNode> node) : m_Node(std::move(node)) {}

  std::shared_ptr<detail::JobNode> m_Node;
};

}  // namespace vg::engine
