#pragma once
// Actions handed to the main thread. Any thread posts; the frame loop drains once per frame on
// the main thread:
//
//   worker:      MainThreadDispatcher::Main().Post([result] { Apply(result); });
//   frame loop:  MainThreadDispatcher::Main().Drain();
//
// Actions run in the order they were posted. Each runs on its own guard: an exception is logged
// through the engine logger and the next action still runs. An action posted while a drain is
// running (also by a running action) waits for the next drain, so a drain always ends.
// An owner that wants its own queue constructs a private dispatcher and drains it itself.
// Actions still pending when a dispatcher is destroyed are dropped without running.
// Drain from one thread only (the main thread for Main()).

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace vg::engine {

class MainThreadDispatcher {
 public:
  using Action = std::function<void()>;

  MainThreadDispatcher() = default;
  ~MainThreadDispatcher();
  MainThreadDispatcher(const MainThreadDispatcher&) = delete;
  MainThreadDispatcher& operator=(const MainThreadDispatcher&) = delete;

  // The process-wide dispatcher that the engine's frame loop drains.
  static MainThreadDispatcher& Main();

  // Safe from any thread. Empty actions are ignored.
  void Post(Action action);

  // Runs the actions pending when it starts; returns how many ran. Costs one atomic load when
  // nothing is pending. A nested Drain (from inside an action) does nothing and returns 0.
  std::size_t Drain();

  bool HasPending() const { return m_HasPending.load(std::memory_order_acquire); }

 private:
  std::atomic<bool> m_HasPending{false};
  std::mutex m_Mutex;
  std::vector<Action> m_Pending;  // guarded by m_Mutex
  // Only touched by the draining thread; swapped with m_Pending so both keep their capacity.
  std::vector<Action> m_Running;
  bool m_Draining = false;
};

}  // namespace vg::engine
