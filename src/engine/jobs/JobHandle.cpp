/*
 * Finishes jobs, logs their failures and answers questions about their dependencies. A failure is
 * stored on its JobNode under a mutex, and Complete later logs it through ReportOnce. Complete
 * also takes the dependency lists apart as it walks them, so finished chains are released.
 */
#include "engine/jobs/JobHandle.h"

#include <fmt/format.h>

#include "engine/jobs/JobWorkers.h"
#include "engine/log/Logger.h"

namespace vg::engine {

namespace detail {

void JobNode::Fail(std::string what) {
  std::lock_guard lock(m_FailureMutex);
  // The first failure is kept; later ones are ignored.
  if (m_Failed) return;
  m_Failed = true;
  m_Failure = std::move(what);
}

bool JobNode::HasFailed() const {
  std::lock_guard lock(m_FailureMutex);
  return m_Failed;
}

std::string JobNode::Failure() const {
  std::lock_guard lock(m_FailureMutex);
  return m_Failure;
}

// False means the node was handled before, which tells Complete not to walk its dependencies
// again.
bool JobNode::ReportOnce() {
  if (m_Reported) return false;
  m_Reported = true;
  if (HasFailed()) Debug::LogError(fmt::format("Job {} failed: {}", m_Name, Failure()));
  return true;
}

}  // namespace detail

void JobHandle::Complete() {
  if (!m_Node) return;
  if (!m_Node->IsDone() && m_Node->m_Workers != nullptr) m_Node->m_Workers->CompleteNode(m_Node.get());
  // Every job of the chain is done now; report their failures once and let the chain go. A chain
  // is walked along its first dependencies; only combined jobs leave others to come back to.
  std::shared_ptr<detail::JobNode> node = m_Node;
  // A loop with its own list keeps long chains from deepening the call stack. If D combines B and
  // C, which both depend on A, the walk is D, B, A, then C; A is not reported again.
  std::vector<std::shared_ptr<detail::JobNode>> others;
  for (;;) {
    if (node && node->ReportOnce()) {
      detail::JobNodeList& dependencies = node->m_Dependencies;
      std::shared_ptr<detail::JobNode> next;
      if (!dependencies.empty()) next = std::move(dependencies[0]);
      for (int i = 1; i < dependencies.size(); ++i) others.push_back(std::move(dependencies[i]));
      dependencies.clear();
      node = std::move(next);
      continue;
    }
    if (others.empty()) break;
    node = std::move(others.back());
    others.pop_back();
  }
}

// Looks at direct dependencies only. An empty handle and the job itself count as dependencies.
bool JobHandle::DependsOn(const JobHandle& other) const {
  if (!other.m_Node || other.m_Node == m_Node) return true;
  if (!m_Node) return false;
  const detail::JobNodeList& dependencies = m_Node->m_Dependencies;
  for (int i = 0; i < dependencies.size(); ++i) {
    if (dependencies[i] == other.m_Node) return true;
  }
  return false;
}

JobHandle JobHandle::CombineDependencies(const JobHandle& a, const JobHandle& b) {
  const JobHandle handles[] = {a, b};
  return JobWorkers::Combine(handles);
}

JobHandle JobHandle::CombineDependencies(const JobHandle& a, const JobHandle& b,
                                         const JobHandle& c) {
  const JobHandle handles[] = {a, b, c};
  return JobWorkers::Combine(handles);
}

JobHandle JobHandle::CombineDependencies(std::span<const JobHandle> handles) {
  return JobWorkers::Combine(handles);
}

}  // namespace vg::engine
