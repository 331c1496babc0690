/*
 * Keeps queued messages in one byte vector and hands them over by swapping, so two buffers
 * alternate between the queueing side and the send thread. m_Count decides whether Enqueue reports
 * a needed wake-up. m_Writing is set by a successful dequeue and cleared by WriteDone, and keeps
 * WriteQueued out in between.
 */
#include "net/tcp/MagnificentSendPipe.h"

#include <algorithm>
#include <utility>

namespace vg::net {

MagnificentSendPipe::MagnificentSendPipe(int maxMessageSize) : m_MaxMessageSize(std::max(0, maxMessageSize)) {}

bool MagnificentSendPipe::Enqueue(std::span<const std::uint8_t> message) {
  std::lock_guard lock(m_Mutex);
  const bool wasEmpty = m_Count.load(std::memory_order_relaxed) == 0;
  // Capacity is zero on first use, and again after an oversized payload buffer was released and
  // swapped in here.
  if (m_Pending.capacity() == 0) m_Pending.reserve(static_cast<std::size_t>(m_MaxMessageSize));
  m_Pending.insert(m_Pending.end(), message.begin(), message.end());
  m_Count.fetch_add(1, std::memory_order_relaxed);
  return wasEmpty;
}

bool MagnificentSendPipe::DequeueAndSerializeAll(std::vector<std::uint8_t>& payload,
                                                 std::size_t& packetSize) {
  // A burst's large buffer is not kept for the rest of the connection.
  if (payload.capacity() > kKeptPayloadBytes) std::vector<std::uint8_t>().swap(payload);
  payload.clear();
  std::lock_guard lock(m_Mutex);
  packetSize = 0;
  if (m_Count.load(std::memory_order_relaxed) == 0) return false;
  // payload was cleared above, so m_Pending becomes empty but inherits its capacity.
  std::swap(payload, m_Pending);
  packetSize = payload.size();
  m_Count.store(0, std::memory_order_relaxed);
  m_Writing = true;
  return true;
}

void MagnificentSendPipe::WriteDone() {
  std::lock_guard lock(m_Mutex);
  m_Writing = false;
}

int MagnificentSendPipe::Count() const { return m_Count.load(std::memory_order_relaxed); }

void MagnificentSendPipe::Clear() {
  std::lock_guard lock(m_Mutex);
  m_Pending.clear();
  if (m_Pending.capacity() > kKeptPayloadBytes) std::vector<std::uint8_t>().swap(m_Pending);
  m_Count.store(0, std::memory_order_relaxed);
}

}  // namespace vg::net
