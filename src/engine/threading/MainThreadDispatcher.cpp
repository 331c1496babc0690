#include "engine/threading/MainThreadDispatcher.h"

#include "engine/log/Guarded.h"

namespace vg::engine {

MainThreadDispatcher& MainThreadDispatcher::Main() {
  static MainThreadDispatcher s_Main;
  return s_Main;
}

MainThreadDispatcher::~MainThreadDispatcher() {
  // Taken so the drop is ordered after the last Post of any thread that is still around.
  std::vector<Action> dropped;
  std::lock_guard lock(m_Mutex);
  dropped.swap(m_Pending);
}

void MainThreadDispatcher::Post(Action action) {
  if (!action) return;
  std::lock_guard lock(m_Mutex);
  m_Pending.push_back(std::move(action));
  m_HasPending.store(true, std::memory_order_release);
}

std::size_t MainThreadDispatcher::Drain() {
  if (!m_HasPending.load(std::memory_order_acquire) || m_Draining) return 0;
  {
    std::lock_guard lock(m_Mutex);
    m_Running.swap(m_Pending);
    m_HasPending.store(false, std::memory_order_release);
  }
  // Reset even if a log handler throws out of the guard.
  struct DrainScope {
    MainThreadDispatcher& self;
    explicit DrainScope(MainThreadDispatcher& d) : self(d) { self.m_Draining = true; }
    ~DrainScope() {
      // clear() keeps the capacity, so a warmed-up dispatcher does not allocate.
      self.m_Running.clear();
      self.m_Draining = false;
    }
  } scope(*this);
  const std::size_t count = m_Running.size();
  for (Action& action : m_Running) GuardedCall(nullptr, action);
  return count;
}

}  // namespace vg::engine
