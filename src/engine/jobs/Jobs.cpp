/*
 * Supplies the parts of job scheduling that need no template: a readable job name, the default
 * batch size and the ordering of transform jobs. Each TransformAccessArray carries one pending
 * job, and ScheduleTransformJob chains the new job behind it before taking its place, so jobs on
 * one array run one after another.
 */
#include "engine/jobs/Jobs.h"

#include <cxxabi.h>

#include <cstdlib>

#include "engine/log/Logger.h"

namespace vg::engine::detail {

std::string JobName(const std::type_info& type) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled != nullptr ? demangled : type.name();
  // __cxa_demangle returns a malloc'd buffer, or null on failure, which free ignores.
  std::free(demangled);
  return name;
}

int DefaultTransformBatch(int groups, int desiredJobCount) {
  constexpr int kMinimum = 64;
  constexpr int kBatchesPerThread = 4;
  if (groups <= 0) return 1;
  if (desiredJobCount > 0) return (groups + desiredJobCount - 1) / desiredJobCount;
  const JobWorkers* workers = JobWorkers::TryCurrent();
  const int threads = (workers ? workers->WorkerCount() : 0) + 1;
  const int batches = threads * kBatchesPerThread;
  // Rounded up: 10000 groups on 8 threads aim at 32 batches and give 313 per batch, while 1000
  // groups would give 32 and are raised to 64.
  return std::max(kMinimum, (groups + batches - 1) / batches);
}

JobHandle ScheduleTransformJob(TransformAccessArray& transforms, std::shared_ptr<JobNode> job,
                               const JobHandle& dependsOn) {
  if (!transforms.isCreated()) {
    Debug::LogError("Job " + job->Name() +
                    " was not scheduled: its TransformAccessArray has been disposed or was never "
                    "created");
    return {};
  }
  // A finished previous job is completed here (its failure reported); a running one goes first
  // (a chain whose last job already waits for it needs no combined handle).
  if (transforms.pendingJob().IsCompleted()) transforms.CompletePendingJob();
  const JobHandle& pending = transforms.pendingJob();
  const JobHandle after = pending.IsCompleted() || dependsOn.DependsOn(pending)
                              ? dependsOn
                              : JobHandle::CombineDependencies(dependsOn, pending);
  JobHandle handle = JobWorkers::Schedule(std::move(job), transforms.length(), after);
  transforms.SetPendingJob(handle);
  return handle;
}

}  // namespace vg::engine::detail
