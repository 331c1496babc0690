#pragma once
// A manual-reset event for the send thread: Set wakes it, Reset re-arms it. Interrupt is sticky
// (Reset does not undo it), so a stop can never be lost between the thread's Reset and Wait.
// Set only signals the condition when the thread is actually waiting, so a Set while it works
// costs no wake-up.

#include <condition_variable>
#include <mutex>

namespace vg::net {

class ManualResetEvent {
 public:
  void Set() {
    bool waiting;
    {
      std::lock_guard lock(m_Mutex);
      m_Set = true;
      waiting = m_Waiters > 0;
    }
    if (waiting) m_Changed.notify_all();
  }
  void Reset() {
    std::lock_guard lock(m_Mutex);
    m_Set = false;
  }
  void Interrupt() {
    {
      std::lock_guard lock(m_Mutex);
      m_Interrupted = true;
    }
    m_Changed.notify_all();
  }
  // Returns false once interrupted.
  bool Wait() {
    std::unique_lock lock(m_Mutex);
    ++m_Waiters;
    m_Changed.wait(lock, [this] { return m_Set || m_Interrupted; });
    --m_Waiters;
    return !m_Interrupted;
  }
  bool IsInterrupted() const {
    std::lock_guard lock(m_Mutex);
    return m_Interrupted;
  }

 private:
  mutable std::mutex m_Mutex;
  std::condition_variable m_Changed;
  bool m_Set = false;
  bool m_Interrupted = false;
  int m_Waiters = 0;
};

}  // namespace vg::net
