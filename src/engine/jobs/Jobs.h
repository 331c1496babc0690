#pragma once
// Parallel-for jobs on the runtime's job workers (JobWorkers.h).
//
//   struct FitForward : IJobParallelForTransform<FitForward> {
//     Quaternion rotation;
//     void Execute(int index, TransformAccess transform) { transform.SetRotation(rotation); }
//   };
//   JobHandle h = FitForward{{}, cameraRotation}.Schedule(billboards, previous);
//
//   struct Step : IJobParallelFor<Step> {
//     NativeArray<Vector3> positions;
//     void Execute(int index) { positions[index] += Vector3(0, 1, 0); }
//   };
//   JobHandle h = Step{{}, positions}.Schedule(positions.length(), 64);
//
// Schedule copies the job struct; each batch runs Execute on its own copy of it, so the struct's
// plain fields are inputs and its results go to NativeArrays or the transforms. A transform job
// follows the rules of TransformAccessArray.h; a plain parallel-for job writes only the entries of
// its own indices. Jobs never touch other engine objects, scripts or the scene's structure, and
// never schedule or complete jobs themselves. A job of at most JobWorkers::kInlineItems items whose
// dependencies are done runs at once on the main thread inside Schedule.

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/jobs/JobHandle.h"
#include "engine/jobs/JobWorkers.h"
#include "engine/jobs/NativeArray.h"
#include "engine/jobs/TransformAccess.h"
#include "engine/jobs/TransformAccessArray.h"

namespace vg::engine {

namespace detail {

// The job's name in failure reports: its type, demangled.
std::string JobName(const std::type_info& type);
// The same, worked out once per job type (scheduling a job every frame demangles nothing).
template <class Job>
const std::string& JobName() {
  static const std::string name = JobName(typeid(Job));
  return name;
}

// Items per batch of a transform job when the array asks for no split of its own: a few batches
// per thread, none very small.
int DefaultTransformBatch(int groups, int desiredJobCount);

// Runs after the array's pending job and `dependsOn`, and becomes the array's pending job.
JobHandle ScheduleTransformJob(TransformAccessArray& transforms, std::shared_ptr<JobNode> job,
                               const JobHandle& dependsOn);

template <class Job>
class ParallelForJob final : public JobNode {
 public:
  ParallelForJob(const Job& job, int length, int batchSize)
      : JobNode(JobName<Job>()), m_Job(job), m_Length(length),
        m_BatchSize(std::max(batchSize, 1)) {}

  int BatchCount() const override { return (m_Length + m_BatchSize - 1) / m_BatchSize; }
  void RunBatch(int batch) override {
    const int begin = batch * m_BatchSize;
    Run(begin, std::min(m_Length, begin + m_BatchSize));
  }
  void RunInline() override { Run(0, m_Length); }

 private:
  void Run(int begin, int end) {
    Job job = m_Job;
    for (int i = begin; i < end; ++i) job.Execute(i);
  }

  const Job m_Job;
  const int m_Length;
  const int m_BatchSize;
};

template <class Job>
class TransformJob final : public JobNode {
 public:
  TransformJob(const Job& job, TransformAccessArray& array)
      : JobNode(JobName<Job>()), m_Job(job), m_Array(&array),
        m_DesiredJobCount(array.desiredJobCount()), m_Running(array.runningBatches()) {}

  void Prepare() override {
    m_Groups = m_Array->Groups();
    m_Array = nullptr;  // may be moved or disposed (after completing this job) from now on
    const int groups = m_Groups->GroupCount();
    const int perBatch = DefaultTransformBatch(groups, m_DesiredJobCount);
    m_BatchStart.clear();
    m_GroupCount = groups;
    m_PerBatch = perBatch;
    // Entries of their own: batch b is groups [b * perBatch, (b + 1) * perBatch), no table.
    if (m_Groups->order.empty()) return;
    // One allocation for the table: a batch holds at least perBatch entries but the last.
    const int entries = static_cast<int>(m_Groups->nodes.size());
    m_BatchStart.reserve(static_cast<std::size_t>(entries / perBatch + 2));
    // Whole groups only: a batch closes once it holds perBatch entries.
    int items = perBatch;
    for (int g = 0; g < groups; ++g) {
      if (items >= perBatch) {
        m_BatchStart.push_back(g);
        items = 0;
      }
      items += m_Groups->groupStart[static_cast<std::size_t>(g) + 1] -
               m_Groups->groupStart[static_cast<std::size_t>(g)];
    }
    m_BatchStart.push_back(groups);
  }
  int BatchCount() const override {
    if (!m_BatchStart.empty()) return static_cast<int>(m_BatchStart.size()) - 1;
    return (m_GroupCount + m_PerBatch - 1) / m_PerBatch;
  }
  void RunBatch(int batch) override {
    const RunningBatch running(m_Running);
    Job job = m_Job;
    int firstGroup = batch * m_PerBatch;
    int endGroup = std::min(m_GroupCount, firstGroup + m_PerBatch);
    if (!m_BatchStart.empty()) {
      firstGroup = m_BatchStart[static_cast<std::size_t>(batch)];
      endGroup = m_BatchStart[static_cast<std::size_t>(batch) + 1];
    }
    const auto& nodes = m_Groups->nodes;
    if (m_Groups->order.empty()) {
      for (int i = firstGroup; i < endGroup; ++i) {
        job.Execute(i, TransformAccess(nodes[static_cast<std::size_t>(i)]));
      }
      return;
    }
    const auto& order = m_Groups->order;
    const int begin = m_Groups->groupStart[static_cast<std::size_t>(firstGroup)];
    const int end = m_Groups->groupStart[static_cast<std::size_t>(endGroup)];
    for (int k = begin; k < end; ++k) {
      const int i = order[static_cast<std::size_t>(k)];
      job.Execute(i, TransformAccess(nodes[static_cast<std::size_t>(i)]));
    }
  }
  void RunInline() override {
    // On the main thread, in the batches' order as one batch: nothing runs beside it, and the
    // grouping (kept from the last job while the hierarchy stands still) puts parents first.
    m_Groups = m_Array->Groups();
    m_Array = nullptr;
    m_BatchStart.clear();
    m_GroupCount = m_Groups->GroupCount();
    m_PerBatch = std::max(m_GroupCount, 1);
    RunBatch(0);
  }

 private:
  const Job m_Job;
  TransformAccessArray* m_Array;
  const int m_DesiredJobCount;
  std::shared_ptr<const TransformGroups> m_Groups;
  int m_GroupCount = 0;
  int m_PerBatch = 1;
  // Grouped entries: the first group of each batch, then the group count (empty otherwise).
  std::vector<int> m_BatchStart;
  std::shared_ptr<std::atomic<int>> m_Running;
};

}  // namespace detail

// A job over every index in [0, length), in batches of batchSize indices.
template <class Job>
struct IJobParallelFor {
  JobHandle Schedule(int arrayLength, int innerloopBatchCount,
                     const JobHandle& dependsOn = {}) const {
    const int length = std::max(arrayLength, 0);
    return JobWorkers::Schedule(JobWorkers::MakeNode<detail::ParallelForJob<Job>>(
                                    static_cast<const Job&>(*this), length, innerloopBatchCount),
                                length, dependsOn);
  }
};

// A job over every entry of a TransformAccessArray: Execute(index, TransformAccess).
template <class Job>
struct IJobParallelForTransform {
  JobHandle Schedule(TransformAccessArray& transforms, const JobHandle& dependsOn = {}) const {
    return detail::ScheduleTransformJob(
        transforms,
        JobWorkers::MakeNode<detail::TransformJob<Job>>(static_cast<const Job&>(*this), transforms),
        dependsOn);
  }
};

}  // namespace vg::engine
