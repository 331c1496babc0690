/*
 * Holds a list of scene nodes for transform jobs and works out which entries must run in one
 * batch. Add, RemoveAtSwapBack, SetTransforms and Dispose complete the pending job through
 * CompleteBeforeChange, then raise m_Version. Groups() compares that version and the scene's
 * hierarchy generation with those of the last picture, and either hands it out again or builds a
 * new one with GroupByRoot. Pictures are shared pointers to const data, so a holder keeps its own
 * when the array replaces it. RunningBatch counts the batches in progress and marks their threads
 * for the debug checks.
 */
#include "engine/jobs/TransformAccessArray.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "engine/log/Logger.h"

namespace vg::engine {

namespace {

// The depth is the number of parents climbed: a root gives itself and 0, its grandchild gives the
// root and 2. The node must not be null.
const Scenode* RootOf(const Scenode* node, int* depth = nullptr) {
  int levels = 0;
  for (const Scenode* parent = node->parent(); parent != nullptr; parent = parent->parent()) {
    node = parent;
    ++levels;
  }
  if (depth != nullptr) *depth = levels;
  return node;
}

// Groups the entries by root: `order` and `groupStart` stay empty when no two entries share one.
// Inside a group the entries run by depth, then by index: an entry's ancestors in the array run
// before it, so a job that writes world poses sees its parents' new poses.
void GroupByRoot(detail::TransformGroups& groups, const std::vector<int>& depths) {
  const int count = static_cast<int>(groups.roots.size());
  // Open addressing from root to group, sized to at most half full.
  const std::size_t slots = std::bit_ceil(static_cast<std::size_t>(std::max(count, 1)) * 2);
  std::vector<const Scenode*> keys(slots, nullptr);
  std::vector<int> values(slots, 0);
  std::vector<int> groupOf(static_cast<std::size_t>(count));
  std::vector<int> sizes;
  sizes.reserve(static_cast<std::size_t>(count));
  // Set once two entries meet under one root; without that, every group has one entry and needs no
  // index lists.
  bool shared = false;
  for (int i = 0; i < count; ++i) {
    const Scenode* root = groups.roots[static_cast<std::size_t>(i)];
    // Null roots never enter the table, where a null key marks a free slot; two null entries
    // therefore do not count as sharing.
    if (root == nullptr) {  // not valid: a group of its own
      groupOf[static_cast<std::size_t>(i)] = static_cast<int>(sizes.size());
      sizes.push_back(1);
      continue;
    }
    // The mask works as a modulo because the slot count is a power of two, and the free half of
    // the table ensures that the probe ends.
    std::size_t slot = std::hash<const Scenode*>{}(root) * 0x9E3779B97F4A7C15ull & (slots - 1);
    while (keys[slot] != nullptr && keys[slot] != root) slot = (slot + 1) & (slots - 1);
    if (keys[slot] == nullptr) {
      keys[slot] = root;
      // Groups are numbered as their roots are first met, which puts them in order of first index.
      values[slot] = static_cast<int>(sizes.size());
      sizes.push_back(0);
    } else {
      shared = true;
    }
    groupOf[static_cast<std::size_t>(i)] = values[slot];
    ++sizes[static_cast<std::size_t>(values[slot])];
  }
  groups.order.clear();
  groups.groupStart.clear();
  if (!shared) return;
  // With roots A, B, A the sizes are 2 and 1, so groupStart becomes 0, 2, 3 and order becomes 0,
  // 2, 1. The extra last element lets the final group find its end like the others.
  groups.groupStart.resize(sizes.size() + 1);
  for (std::size_t g = 0; g < sizes.size(); ++g) {
    groups.groupStart[g + 1] = groups.groupStart[g] + sizes[g];
  }
  groups.order.resize(static_cast<std::size_t>(count));
  // One write cursor per group, starting at the group's first position. Filling by ascending index
  // leaves each group in index order.
  std::vector<int> next(groups.groupStart.begin(), groups.groupStart.end() - 1);
  for (int i = 0; i < count; ++i) {
    groups.order[static_cast<std::size_t>(next[static_cast<std::size_t>(groupOf[static_cast<std::size_t>(i)])]++)] = i;
  }
  for (std::size_t g = 0; g + 1 < groups.groupStart.size(); ++g) {
    const auto first = groups.order.begin() + groups.groupStart[g];
    const auto last = groups.order.begin() + groups.groupStart[g + 1];
    if (last - first < 2) continue;
    // The sort must be stable so that equal depths stay in index order. If entry 0 is at depth 2
    // and entry 2 at depth 1, the group 0, 2 becomes 2, 0.
    std::stable_sort(first, last, [&depths](int a, int b) {
      return depths[static_cast<std::size_t>(a)] < depths[static_cast<std::size_t>(b)];
    });
  }
}

}  // namespace

// The batch counter is allocated here, so a default-constructed array has none and the debug
// checks test for null.
TransformAccessArray::TransformAccessArray(int capacity, int desiredJobCount)
    : m_Capacity(std::max(capacity, 0)),
      m_DesiredJobCount(desiredJobCount),
      m_Created(true),
      m_Running(std::make_shared<std::atomic<int>>(0)) {
  if (capacity < 0) {
    Debug::LogError(fmt::format("TransformAccessArray: capacity {} is negative; using 0", capacity));
  }
  m_Entries.reserve(static_cast<std::size_t>(m_Capacity));
}

TransformAccessArray::TransformAccessArray(std::span<Scenode* const> transforms,
                                           int desiredJobCount)
    : TransformAccessArray(static_cast<int>(transforms.size()), desiredJobCount) {
  SetTransforms(transforms);
}

TransformAccessArray::~TransformAccessArray() { Dispose(); }

// The pending handle and the batch counter move along, so a job already scheduled is completed by
// the new owner. The source is left empty and not created, which makes its later Dispose harmless.
TransformAccessArray::TransformAccessArray(TransformAccessArray&& other) noexcept
    : m_Entries(std::move(other.m_Entries)),
      m_Capacity(other.m_Capacity),
      m_DesiredJobCount(other.m_DesiredJobCount),
      m_Created(other.m_Created),
      m_Version(other.m_Version),
      m_Pending(std::move(other.m_Pending)),
      m_Groups(std::move(other.m_Groups)),
      m_Running(std::move(other.m_Running)) {
  other.m_Entries.clear();
  other.m_Capacity = 0;
  other.m_Created = false;
}

TransformAccessArray& TransformAccessArray::operator=(TransformAccessArray&& other) noexcept {
  if (this != &other) {
    // This array's own job has to finish before its entries and handle are overwritten.
    Dispose();
    m_Entries = std::move(other.m_Entries);
    m_Capacity = other.m_Capacity;
    m_DesiredJobCount = other.m_DesiredJobCount;
    m_Created = other.m_Created;
    // One past the source's version, so the picture moved in below no longer matches and the next
    // Groups() call builds a new one.
    m_Version = other.m_Version + 1;
    m_Pending = std::move(other.m_Pending);
    m_Groups = std::move(other.m_Groups);
    m_Running = std::move(other.m_Running);
    other.m_Entries.clear();
    other.m_Capacity = 0;
    other.m_Created = false;
  }
  return *this;
}

namespace {
// The running-batch counter of the array whose job this thread is running a batch of.
thread_local const std::atomic<int>* t_BatchOf = nullptr;

[[noreturn]] void ChangedUnderJob(const char* operation, const char* why) {
  std::fprintf(stderr, "TransformAccessArray.%s: the array changed while a job over it runs (%s)\n",
               operation, why);
  std::abort();
}
}  // namespace

namespace detail {
// Remembers the thread's previous mark, so that a batch run inside another on the same thread can
// put it back. A null counter makes the object do nothing. Destroy it on the thread that made it,
// innermost first.
RunningBatch::RunningBatch(std::shared_ptr<std::atomic<int>> counter)
    : m_Counter(std::move(counter)), m_Outer(t_BatchOf) {
  if (!m_Counter) return;
  m_Counter->fetch_add(1, std::memory_order_acq_rel);
  t_BatchOf = m_Counter.get();
}
RunningBatch::~RunningBatch() {
  if (!m_Counter) return;
  t_BatchOf = m_Outer;
  m_Counter->fetch_sub(1, std::memory_order_acq_rel);
}
}  // namespace detail

void TransformAccessArray::CompleteBeforeChange([[maybe_unused]] const char* operation) {
#ifndef NDEBUG
  // Completing from inside the job's own batch would wait for itself.
  if (m_Running && t_BatchOf == m_Running.get()) ChangedUnderJob(operation, "from inside that job");
#endif
  CompletePendingJob();
#ifndef NDEBUG
  // The pending job has been completed by now, so a count above zero belongs to some other job
  // over this array.
  if (m_Running && m_Running->load(std::memory_order_acquire) > 0) {
    ChangedUnderJob(operation, "a job not chained to the array's pending job");
  }
#endif
}

bool TransformAccessArray::CheckCreated(const char* operation) const {
  if (m_Created) return true;
  Debug::LogError(fmt::format("TransformAccessArray.{}: the array has been disposed or was never "
                              "created",
                              operation));
  return false;
}

void TransformAccessArray::CompletePendingJob() {
  m_Pending.Complete();
  // An empty handle leaves the next change nothing to wait for.
  m_Pending = JobHandle();
}

void TransformAccessArray::SetCapacity(int capacity) {
  if (!CheckCreated("capacity")) return;
  CompleteBeforeChange("capacity");
  // A request below the length is raised to it: 3 with five entries gives 5. Lowering the capacity
  // changes only this number, since reserve never shrinks the vector. The entries stay the same,
  // so the version does too.
  m_Capacity = std::max(capacity, length());
  m_Entries.reserve(static_cast<std::size_t>(m_Capacity));
}

// A disposed array has length 0, so every index lands in the error branch and no separate created
// check is needed.
Scenode* TransformAccessArray::operator[](int index) const {
  if (index < 0 || index >= length()) {
    Debug::LogError(fmt::format("TransformAccessArray: index {} is out of range of length {}",
                                index, length()));
    return nullptr;
  }
  return Live(index);
}

void TransformAccessArray::Add(Scenode* transform) {
  if (!CheckCreated("Add")) return;
  CompleteBeforeChange("Add");
  // Starting from 0 the capacity goes 1, 2, 4, 8; the max with 1 gets it off zero.
  if (length() >= m_Capacity) SetCapacity(std::max(1, m_Capacity * 2));
  m_Entries.emplace_back(transform);
  Changed();
}

void TransformAccessArray::RemoveAtSwapBack(int index) {
  if (!CheckCreated("RemoveAtSwapBack")) return;
  // Checked before completing, so a bad index does not wait for the job.
  if (index < 0 || index >= length()) {
    Debug::LogError(fmt::format("TransformAccessArray.RemoveAtSwapBack: index {} is out of range "
                                "of length {}",
                                index, length()));
    return;
  }
  CompleteBeforeChange("RemoveAtSwapBack");
  // Removing 1 from A, B, C, D leaves A, D, C. For the last index this assigns the entry to itself
  // and the pop removes it.
  m_Entries[static_cast<std::size_t>(index)] = m_Entries.back();
  m_Entries.pop_back();
  Changed();
}

void TransformAccessArray::SetTransforms(std::span<Scenode* const> transforms) {
  if (!CheckCreated("SetTransforms")) return;
  CompleteBeforeChange("SetTransforms");
  m_Entries.assign(transforms.begin(), transforms.end());
  // Capacity only grows here: 8 stays 8 for three transforms and becomes 10 for ten.
  m_Capacity = std::max(m_Capacity, length());
  Changed();
}

// Can run again, as it does when the destructor follows an explicit call. Afterwards the changing
// methods refuse to work until another array is move-assigned in.
void TransformAccessArray::Dispose() {
  CompleteBeforeChange("Dispose");
  m_Entries.clear();
  m_Entries.shrink_to_fit();
  m_Groups.reset();
  m_Capacity = 0;
  m_Created = false;
  Changed();
}

std::shared_ptr<const detail::TransformGroups> TransformAccessArray::Groups() {
  // The picture of the last job still holds when nothing changed: same entries, each alive as
  // before and under the same root.
  const int count = length();
  const std::uint64_t hierarchy = Scenode::HierarchyGeneration();
  // No node has moved to another parent or been destroyed anywhere since: nothing to recheck.
  if (m_Groups && m_Groups->version == m_Version && m_Groups->hierarchy == hierarchy) {
    return m_Groups;
  }
  // Equal versions mean equal length, so the recorded vectors can be indexed up to count.
  if (m_Groups && m_Groups->version == m_Version) {
    bool same = true;
    for (int i = 0; i < count && same; ++i) {
      const Scenode* node = Live(i);
      same = node == m_Groups->nodes[static_cast<std::size_t>(i)] &&
             (node == nullptr || RootOf(node) == m_Groups->roots[static_cast<std::size_t>(i)]);
    }
    if (same) {
      // Copied instead of updated in place, because a scheduled job may still hold the old
      // picture.
      auto kept = std::make_shared<detail::TransformGroups>(*m_Groups);
      kept->hierarchy = hierarchy;
      m_Groups = kept;
      return m_Groups;
    }
  }
  auto groups = std::make_shared<detail::TransformGroups>();
  groups->version = m_Version;
  groups->hierarchy = hierarchy;
  groups->nodes.resize(static_cast<std::size_t>(count));
  groups->roots.resize(static_cast<std::size_t>(count));
  std::vector<int> depths(static_cast<std::size_t>(count), 0);
  for (int i = 0; i < count; ++i) {
    Scenode* node = Live(i);
    groups->nodes[static_cast<std::size_t>(i)] = node;
    groups->roots[static_cast<std::size_t>(i)] =
        node ? RootOf(node, &depths[static_cast<std::size_t>(i)]) : nullptr;
  }
  GroupByRoot(*groups, depths);
  m_Groups = groups;
  return groups;
}

}  // namespace vg::engine
