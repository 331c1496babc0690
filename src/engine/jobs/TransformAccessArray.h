#pragma once
// The list of transforms a transform job runs over (Jobs.h, IJobParallelForTransform).
//
//   TransformAccessArray followers(128);
//   followers.Add(node);                      // completes the pending job first
//   JobHandle h = FollowJob{heights}.Schedule(followers);
//   ...
//   h.Complete();                             // or let the next change of the array do it
//   followers.RemoveAtSwapBack(3);            // the last entry moves to 3
//   followers.Dispose();
//
// Main thread only. The array records the handle of the last job scheduled over it; Add,
// RemoveAtSwapBack, SetTransforms, SetCapacity and Dispose complete that job before they change
// anything (debug builds abort with a message when a job changes its own array, or when a job
// over the array still runs after that completion), and a job scheduled over an array whose
// previous job is still pending runs after it (a previous job that has finished is completed
// then, so its failure is not lost).
//
// Safety rules, which make transform jobs race-free:
// - A job's Execute(index, transform) touches only its own entry (and reads the entry's parents).
// - Entries that share a hierarchy root are run by the same batch, one after the other, parents
//   first (by depth below the root, then in index order), so a job that writes an entry and reads
//   its parent chain never meets another worker writing a node of that hierarchy, and sees the
//   new poses of the entries above it. Entries under different roots run in parallel.
// - While a job over the array is pending, the main thread does not change those transforms or
//   their hierarchies (pose setters, SetParent, Destroy): complete the job first. The scene's
//   setters do not check this. Two arrays that hold nodes of one hierarchy need their jobs
//   chained by dependency.
// An entry whose node is destroyed stays in the array (indices do not shift) and is not valid in
// later jobs (TransformAccess::isValid()); operator[] returns null for it.
// The grouping by root is worked out when a job is scheduled and kept for the next jobs while
// neither the array nor the scene's hierarchy changed (Scenode::HierarchyGeneration): a steady
// array costs nothing per job to group.

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/jobs/JobHandle.h"
#include "engine/object/Object.h"
#include "engine/scene/Scenode.h"

namespace vg::engine {

namespace detail {

// An immutable picture of the array for the jobs scheduled over it: the live nodes, and their
// grouping by hierarchy root.
struct TransformGroups {
  std::vector<Scenode*> nodes;        // by index; null where the entry is not valid
  std::vector<const Scenode*> roots;  // by index; null where the entry is not valid
  // Groups in order of their first index; empty when every entry is a group of its own (the
  // common case), then group g is index g.
  std::vector<int> order;       // indices grouped by root, ascending inside a group
  std::vector<int> groupStart;  // group g is order[groupStart[g] .. groupStart[g + 1])
  std::uint64_t version = 0;    // of the array's contents when taken
  std::uint64_t hierarchy = 0;  // Scenode::HierarchyGeneration() when last found to hold

  int GroupCount() const {
    return order.empty() ? static_cast<int>(nodes.size()) : static_cast<int>(groupStart.size()) - 1;
  }
};

// Held while a batch of a job over an array runs (for the array's debug checks).
class RunningBatch {
 public:
  explicit RunningBatch(std::shared_ptr<std::atomic<int>> counter);
  ~RunningBatch();
  RunningBatch(const RunningBatch&) = delete;
  RunningBatch& operator=(const RunningBatch&) = delete;

 private:
  std::shared_ptr<std::atomic<int>> m_Counter;
  const std::atomic<int>* m_Outer;
};

}  // namespace detail

class TransformAccessArray {
 public:
  // Not created.
  TransformAccessArray() = default;
  // desiredJobCount: how many batches a job over the array is cut into (-1: the job system's
  // default split).
  explicit TransformAccessArray(int capacity, int desiredJobCount = -1);
  explicit TransformAccessArray(std::span<Scenode* const> transforms, int desiredJobCount = -1);
  ~TransformAccessArray();
  TransformAccessArray(TransformAccessArray&& other) noexcept;
  TransformAccessArray& operator=(TransformAccessArray&& other) noexcept;
  TransformAccessArray(const TransformAccessArray&) = delete;
  TransformAccessArray& operator=(const TransformAccessArray&) = delete;

  bool isCreated() const { return m_Created; }
  int length() const { return static_cast<int>(m_Entries.size()); }
  int capacity() const { return m_Capacity; }
  // Grows as Add needs (doubling); never below the length.
  void SetCapacity(int capacity);
  int desiredJobCount() const { return m_DesiredJobCount; }

  // The node at `index`, or null when it has been destroyed; an index out of range logs an
  // error and gives null.
  Scenode* operator[](int index) const;
  // Appends (null is kept as an entry that is never valid).
  void Add(Scenode* transform);
  // Removes `index`, moving the last entry into its place.
  void RemoveAtSwapBack(int index);
  // Replaces every entry.
  void SetTransforms(std::span<Scenode* const> transforms);
  // Completes the pending job and frees the array; isCreated() is false afterwards.
  void Dispose();

  // The last job scheduled over the array (complete when there is none).
  const JobHandle& pendingJob() const { return m_Pending; }
  void CompletePendingJob();

  // For the job types: the array as a job scheduled now sees it, and recording that job.
  std::shared_ptr<const detail::TransformGroups> Groups();
  void SetPendingJob(JobHandle handle) { m_Pending = std::move(handle); }
  // The count of batches of jobs over the array running now.
  const std::shared_ptr<std::atomic<int>>& runningBatches() const { return m_Running; }
  // The entry's node when alive (main thread).
  Scenode* Live(int index) const { return m_Entries[static_cast<std::size_t>(index)].Get(); }

 private:
  bool CheckCreated(const char* operation) const;
  // Completes the pending job before a change. Debug builds abort with a message when the change
  // comes from inside a job over the array, or a job over it still runs afterwards.
  void CompleteBeforeChange(const char* operation);
  void Changed() { ++m_Version; }

  std::vector<Ref<Scenode>> m_Entries;
  int m_Capacity = 0;
  int m_DesiredJobCount = -1;
  bool m_Created = false;
  std::uint64_t m_Version = 0;
  JobHandle m_Pending;
  std::shared_ptr<const detail::TransformGroups> m_Groups;
  std::shared_ptr<std::atomic<int>> m_Running;
};

}  // namespace vg::engine
