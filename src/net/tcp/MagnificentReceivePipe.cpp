#include "net/tcp/MagnificentReceivePipe.h"

#include <algorithm>
#include <thread>
#include <utility>

namespace vg::net {

MagnificentReceivePipe::MagnificentReceivePipe(int maxMessageSize)
    : m_MaxMessageSize(static_cast<std::size_t>(std::max(0, maxMessageSize))),
      m_Pool([size = m_MaxMessageSize] { return std::vector<std::uint8_t>(size); }) {}

void MagnificentReceivePipe::Enqueue(int connectionId, EventType eventType,
                                     std::span<const std::uint8_t> message, bool usePool) {
  std::unique_lock lock(m_Mutex);
  Entry& entry = m_Incoming.emplace_back();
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
  entry.counter = &m_QueueCounter[connectionId];
  entry.counter->fetch_add(1, std::memory_order_relaxed);
  m_Total.fetch_add(1, std::memory_order_release);
  if (eventType != EventType::Data) NotifyWaitersLocked(lock);
}

void MagnificentReceivePipe::Publish() {
  std::unique_lock lock(m_Mutex);
  NotifyWaitersLocked(lock);
}

void MagnificentReceivePipe::NotifyWaitersLocked(std::unique_lock<std::mutex>& lock) {
  // Only the owner inside WaitForCount needs a wake-up (the frame loop's Tick never sleeps), and
  // only once what it waits for is there.
  if (m_Waiters == 0) return;
  const auto total = static_cast<std::size_t>(m_Total.load(std::memory_order_relaxed));
  if (total < m_WaitTarget) {
    // The first of several awaited events wakes the owner once, so that its wake-up overlaps
    // the arrival of the rest, which it then awaits awake for a moment.
    if (!m_WakeEarly || total == 0) return;
    m_WakeEarly = false;
  }
  lock.unlock();
  m_Enqueued.notify_all();
}

bool MagnificentReceivePipe::Refill() {
  if (m_Next < m_Delivering.size()) return true;
  m_Delivering.clear();
  m_Next = 0;
  std::lock_guard lock(m_Mutex);
  for (auto& buffer : m_Spent) m_Pool.Return(std::move(buffer));
  m_Spent.clear();
  // Both lists keep their capacity, so the swap allocates nothing once warm.
  std::swap(m_Delivering, m_Incoming);
  return !m_Delivering.empty();
}

bool MagnificentReceivePipe::TryPeek(int& connectionId, EventType& eventType,
                                     std::span<const std::uint8_t>& data) {
  if (!Refill()) {
    connectionId = 0;
    eventType = EventType::Disconnected;
    data = {};
    return false;
  }
  const Entry& front = m_Delivering[m_Next];
  connectionId = front.connectionId;
  eventType = front.eventType;
  data = std::span<const std::uint8_t>(front.buffer.data(), front.length);
  return true;
}

bool MagnificentReceivePipe::TryDequeue() {
  if (!Refill()) return false;
  Entry& front = m_Delivering[m_Next++];
  if (front.usePool && front.length > 0) m_Spent.push_back(std::move(front.buffer));
  front.buffer = {};
  front.counter->fetch_sub(1, std::memory_order_relaxed);
  m_Total.fetch_sub(1, std::memory_order_release);
  return true;
}

int MagnificentReceivePipe::Count(int connectionId) const {
  std::lock_guard lock(m_Mutex);
  const auto counter = m_QueueCounter.find(connectionId);
  return counter == m_QueueCounter.end() ? 0 : counter->second.load(std::memory_order_relaxed);
}

int MagnificentReceivePipe::TotalCount() const { return m_Total.load(std::memory_order_acquire); }

bool MagnificentReceivePipe::WaitForCount(std::size_t count, std::chrono::milliseconds timeout) const {
  const auto reached = [&] { return static_cast<std::size_t>(m_Total.load(std::memory_order_acquire)) >= count; };
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::unique_lock lock(m_Mutex);
  ++m_Waiters;
  m_WaitTarget = count;
  m_WakeEarly = count > 1;
  m_Enqueued.wait_until(lock, deadline, [&] { return reached() || !m_WakeEarly; });
  bool done = reached();
  if (!done && !m_WakeEarly) {
    // Woken by the first events: the rest usually follow within microseconds, sooner than a
    // sleeping thread wakes up again.
    lock.unlock();
    const auto spinUntil = std::min(deadline, std::chrono::steady_clock::now() + kAwakeWait);
    // Yielding, so that on a busy machine the threads it waits for get the processor.
    while (!reached() && std::chrono::steady_clock::now() < spinUntil) std::this_thread::yield();
    lock.lock();
    m_WakeEarly = false;
    done = m_Enqueued.wait_until(lock, deadline, reached);
  }
  m_WakeEarly = false;
  --m_Waiters;
  return done || reached();
}

}  // namespace vg::net
