#pragma once
// Received frames and connection events waiting for the owner's Tick. Frames up to
// MaxMessageSize are copied into pooled buffers, longer ones into arrays of their own.
//
//   receive thread:  Enqueue(...); ... Publish();     // Publish wakes a WaitForCount
//   owner:           while (TryPeek(id, type, data)) { Deliver(data); TryDequeue(); }
//
// Two sides: the receive thread appends to the incoming list under the pipe's lock; the owner
// (one thread, the client's main thread) takes the whole incoming list in one locked swap when
// its own list runs dry and then peeks and dequeues without any lock. Buffers the owner is done
// with go back to the pool at the next swap, so the pool is only touched under the lock. Counts
// are atomic, so the receive thread's limit check never waits for the owner.
//
// The data seen through TryPeek stays valid until the TryDequeue that removes the entry.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "net/tcp/EventType.h"
#include "net/tcp/Pool.h"

namespace vg::net {

class MagnificentReceivePipe {
 public:
  explicit MagnificentReceivePipe(int maxMessageSize);

  // Receive thread. A Data entry does not wake a WaitForCount by itself: the receive thread
  // calls Publish once it has queued what one read delivered (batched wake-ups); Connected and
  // Disconnected wake it at once.
  void Enqueue(int connectionId, EventType eventType, std::span<const std::uint8_t> message,
               bool usePool);
  void Publish();
  // Any thread.
  int Count(int connectionId) const;
  int TotalCount() const;

  // Owner thread only.
  // The front entry; false with (0, Disconnected, empty) when the queue is empty.
  bool TryPeek(int& connectionId, EventType& eventType, std::span<const std::uint8_t>& data);
  bool TryDequeue();
  // Waits at most `timeout` (real time) until `count` entries are queued; for tools and tests
  // that drive a client without a frame loop. Waiting for several, it is woken once by the first
  // of them and then waits awake (at most kAwakeWait) for the rest before it sleeps again.
  bool WaitForCount(std::size_t count, std::chrono::milliseconds timeout) const;

 private:
  static constexpr std::chrono::microseconds kAwakeWait{1000};

  struct Entry {
    int connectionId = 0;
    EventType eventType = EventType::Disconnected;
    std::vector<std::uint8_t> buffer;
    std::size_t length = 0;
    bool usePool = false;
    std::atomic<int>* counter = nullptr;  // the connection's count, stable for the pipe's life
  };

  // Owner: refills the owner's list from the incoming one when it is used up.
  bool Refill();
  void NotifyWaitersLocked(std::unique_lock<std::mutex>& lock);

  const std::size_t m_MaxMessageSize;
  mutable std::mutex m_Mutex;
  mutable std::condition_variable m_Enqueued;
  mutable int m_Waiters = 0;                       // guarded by m_Mutex
  mutable std::size_t m_WaitTarget = 0;            // the waiting owner's count; guarded by m_Mutex
  mutable bool m_WakeEarly = false;                // wake the owner at its first event; guarded by m_Mutex
  std::vector<Entry> m_Incoming;                   // guarded by m_Mutex
  Pool<std::vector<std::uint8_t>> m_Pool;          // guarded by m_Mutex
  // Per connection id; map nodes never move, so entries point at their counter. Guarded by
  // m_Mutex for lookup and insertion; the values are atomic.
  std::map<int, std::atomic<int>> m_QueueCounter;
  std::atomic<int> m_Total{0};

  // Owner thread only.
  std::vector<Entry> m_Delivering;
  std::size_t m_Next = 0;                          // front of m_Delivering
  std::vector<std::vector<std::uint8_t>> m_Spent;  // pooled buffers to hand back at the next swap
};

}  // namespace vg::net
