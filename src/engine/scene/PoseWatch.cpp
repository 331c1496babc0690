/*
 * Keeps the watch count, owning list and queued flag stored on each node in step with the locked
 * queue that Drain empties.
 */
#include "engine/scene/PoseWatch.h"

#include <algorithm>

#include "engine/log/Logger.h"
#include "engine/scene/Scenode.h"

namespace vg::engine {

void PoseWatch::Watch(Scenode& node) {
  if (node.m_Watch != nullptr && node.m_Watch != this) {
    Debug::LogError("[PoseWatch] " + node.GetName() + " is watched by another list already; not watched here.",
                    &node);
    return;
  }
  node.m_Watch = this;
  ++node.m_Watchers;
}

void PoseWatch::Unwatch(Scenode& node) {
  // The owner test must come first, so that another list's count is not lowered. With two watchers
  // the first call only takes the count from 2 to 1; the second reaches 0 and drops the node.
  if (node.m_Watch != this || --node.m_Watchers > 0) return;
  Drop(&node);
}

void PoseWatch::Drop(Scenode* node) {
  if (node->m_WatchQueued) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::erase(m_Queue, node);
  }
  node->m_Watch = nullptr;
  node->m_Watchers = 0;
  node->m_WatchQueued = false;
}

void PoseWatch::Push(Scenode* node) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Queue.push_back(node);
}

bool PoseWatch::empty() const {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Queue.empty();
}

void PoseWatch::ClearQueued(Scenode& node) { node.m_WatchQueued = false; }

}  // namespace vg::engine
