#pragma once
// Received frames and connection events waiting for the owner's Tick. Frames up to
// MaxMessageSize are copied into pooled buffers, longer ones into arrays of their own. Every
// operation holds the pipe's lock.
//
//   receive thread:  Enqueue(...)
//   owner:           while (TryPeek(id, type, data)) { Deliver(data); TryDequeue(); }
//
// The data seen through TryPeek stays valid until the TryDequeue that removes the entry.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <span>
#include <vector>

#include "net/tcp/EventType.h"
#include "net/tcp/Pool.h"

namespace vg::net {

class MagnificentReceivePipe {
 public:
  explicit MagnificentReceivePipe(int maxMessageSize);

  void Enqueue(int connectionId, EventType eventType, std::span<const std::uint8_t> message,
               bool usePool);
  // The front entry; false with (0, Disconnected, empty) when the queue is empty.
  bool TryPeek(int& connectionId, EventType& eventType, std::span<const std::uint8_t>& data) const;
  bool TryDequeue();
  int Count(int connectionId) const;
  int TotalCount() const;
  // Waits at most `timeout` (real time) until `count` entries are queued; for tools and tests
  // that drive a client without a frame loop.
  bool WaitForCount(std::size_t count, std::chrono::milliseconds timeout) const;

 private:
  struct Entry {
    int connectionId = 0;
    EventType eventType = EventType::Disconnected;
    std::vector<std::uint8_t> buffer;
    std::size_t length = 0;
    bool usePool = false;
  };

  const std::size_t m_MaxMessageSize;
  mutable std::mutex m_Mutex;
  mutable std::condition_variable m_Enqueued;
  std::deque<Entry> m_Queue;
  std::map<int, int> m_QueueCounter;
  Pool<std::vector<std::uint8_t>> m_Pool;
};

}  // namespace vg::net
