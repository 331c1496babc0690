#pragma once
// An unbounded FIFO handed between producer and consumer threads.
//
//   producer:  queue.Push(item);            // false once the queue is closed
//   consumer:  while (auto item = queue.Pop()) Handle(*item);
//   teardown:  queue.Close();               // consumers drain what is left, then Pop gives nullopt

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

namespace vg::engine {

template <class T>
class BlockingQueue {
 public:
  BlockingQueue() = default;
  BlockingQueue(const BlockingQueue&) = delete;
  BlockingQueue& operator=(const BlockingQueue&) = delete;

  // Refused (false, the value is dropped) once the queue is closed.
  bool Push(T value) {
    {
      std::lock_guard lock(m_Mutex);
      if (m_Closed) return false;
      m_Items.push_back(std::move(value));
    }
    m_Ready.notify_one();
    return true;
  }

  // Waits for an item; nullopt only when the queue is closed and empty.
  std::optional<T> Pop() {
    std::unique_lock lock(m_Mutex);
    m_Ready.wait(lock, [this] { return m_Closed || !m_Items.empty(); });
    return TakeFront();
  }

  std::optional<T> TryPop() {
    std::lock_guard lock(m_Mutex);
    return TakeFront();
  }

  // Waits at most `timeout`; nullopt on time-out or when closed and empty.
  template <class Rep, class Period>
  std::optional<T> PopFor(std::chrono::duration<Rep, Period> timeout) {
    std::unique_lock lock(m_Mutex);
    m_Ready.wait_for(lock, timeout, [this] { return m_Closed || !m_Items.empty(); });
    return TakeFront();
  }

  // Wakes every waiter. Items already queued can still be popped.
  void Close() {
    {
      std::lock_guard lock(m_Mutex);
      m_Closed = true;
    }
    m_Ready.notify_all();
  }

  bool IsClosed() const {
    std::lock_guard lock(m_Mutex);
    return m_Closed;
  }

  std::size_t Size() const {
    std::lock_guard lock(m_Mutex);
    return m_Items.size();
  }

 private:
  // Caller holds the lock.
  std::optional<T> TakeFront() {
    if (m_Items.empty()) return std::nullopt;
    std::optional<T> item(std::move(m_Items.front()));
    m_Items.pop_front();
    return item;
  }

  mutable std::mutex m_Mutex;
  std::condition_variable m_Ready;
  std::deque<T> m_Items;
  bool m_Closed = false;
};

}  // namespace vg::engine
