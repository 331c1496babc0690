#include "net/tcp/MagnificentReceivePipe.h"

#include <algorithm>

namespace vg::net {

MagnificentReceivePipe::MagnificentReceivePipe(int maxMessageSize)
    : m_MaxMessageSize(static_cast<std::size_t>(std::max(0, maxMessageSize))),
      m_Pool([size = m_MaxMessageSize] { return std::vector<std::uint8_t>(size); }) {}

void MagnificentReceivePipe::Enqueue(int connectionId, EventType eventType,
                                     std::span<const std::uint8_t> message, bool usePool) {
  {
    std::lock_guard lock(m_Mutex);
    Entry entry;
    entry.connectionId = connectionId;
    entry.eventType = eventType;
    if (!message.empty()) {
      // A frame longer than the pool's buffers never goes into one.
      entry.usePool = usePool && message.size() <= m_MaxMessageSize;
      if (entry.usePool) {
        entry.buffer = m_Pool.Take();
      } else {
        entry.buffer.resize(message.size());
      }
      std::copy(message.begin(), message.end(), entry.buffer.begin());
      entry.length = message.size();
    }
    m_Queue.push_back(std::move(entry));
    ++m_QueueCounter[connectionId];
  }
  m_Enqueued.notify_all();
}

bool MagnificentReceivePipe::TryPeek(int& connectionId, EventType& eventType,
                                     std::span<const std::uint8_t>& data) const {
  std::lock_guard lock(m_Mutex);
  if (m_Queue.empty()) {
    connectionId = 0;
    eventType = EventType::Disconnected;
    data = {};
    return false;
  }
  // Elements of a deque keep their address while others are appended.
  const Entry& front = m_Queue.front();
  connectionId = front.connectionId;
  eventType = front.eventType;
  data = std::span<const std::uint8_t>(front.buffer.data(), front.length);
  return true;
}

bool MagnificentReceivePipe::TryDequeue() {
  std::lock_guard lock(m_Mutex);
  if (m_Queue.empty()) return false;
  Entry& front = m_Queue.front();
  if (front.usePool && front.length > 0) m_Pool.Return(std::move(front.buffer));
  auto counter = m_QueueCounter.find(front.connectionId);
  if (counter != m_QueueCounter.end() && --counter->second <= 0) m_QueueCounter.erase(counter);
  m_Queue.pop_front();
  return true;
}

int MagnificentReceivePipe::Count(int connectionId) const {
  std::lock_guard lock(m_Mutex);
  auto counter = m_QueueCounter.find(connectionId);
  return counter == m_QueueCounter.end() ? 0 : counter->second;
}

int MagnificentReceivePipe::TotalCount() const {
  std::lock_guard lock(m_Mutex);
  return static_cast<int>(m_Queue.size());
}

bool MagnificentReceivePipe::WaitForCount(std::size_t count,
                                          std::chrono::milliseconds timeout) const {
  std::unique_lock lock(m_Mutex);
  return m_Enqueued.wait_for(lock, timeout, [&] { return m_Queue.size() >= count; });
}

}  // namespace vg::net
