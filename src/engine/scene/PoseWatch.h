#pragma once
// A list of watched nodes whose pose, layer or activity changed, for whoever keeps something
// worked out from them (the render world's rows of renderers): instead of looking at every node
// each frame, the watcher drains the list and looks again only at the nodes on it.
//
// A node is watched while its watch count is above zero. Its first change after a drain (its own
// or an ancestor's pose change, a layer or activity change) flags it queued and appends it, so a
// node is on the list at most once; an unwatched node pays one branch. Appends may come from
// transform jobs (one hierarchy per worker), so they take a lock; watching, unwatching and draining
// happen on the main thread while no job runs. A node destroyed, or unwatched by its last watcher,
// leaves the list; the owner unwatches every node it watches before the list is destroyed.

#include <cstdint>
#include <mutex>
#include <vector>

namespace vg::engine {

class Scenode;

class PoseWatch {
 public:
  PoseWatch() = default;
  PoseWatch(const PoseWatch&) = delete;
  PoseWatch& operator=(const PoseWatch&) = delete;

  // One more watcher of `node`. A node is watched by one list at a time: watching it from a
  // second list is refused (logged).
  void Watch(Scenode& node);
  // One fewer watcher; the last one takes the node off the list. A node this list does not watch
  // is left alone.
  void Unwatch(Scenode& node);

  // Calls visit(Scenode&) for each node queued since the last drain, each once, with its queued
  // flag cleared first (a change made by `visit` queues the node again for the next drain).
  template <class Visit>
  void Drain(Visit&& visit);
  bool empty() const;

 private:
  friend class Scenode;
  void Push(Scenode* node);
  void Drop(Scenode* node);
  static void ClearQueued(Scenode& node);

  mutable std::mutex m_Mutex;
  std::vector<Scenode*> m_Queue;
  std::vector<Scenode*> m_Draining;  // kept for its capacity
};

template <class Visit>
void PoseWatch::Drain(Visit&& visit) {
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Queue.empty()) return;
    m_Draining.swap(m_Queue);
  }
  for (Scenode* node : m_Draining) {
    ClearQueued(*node);
    visit(*node);
  }
  m_Draining.clear();
}

}  // namespace vg::engine
