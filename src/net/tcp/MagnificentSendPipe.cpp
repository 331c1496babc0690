#include "net/tcp/MagnificentSendPipe.h"

#include <algorithm>

namespace vg::net {

MagnificentSendPipe::MagnificentSendPipe(int maxMessageSize)
    : m_MaxMessageSize(std::max(0, maxMessageSize)),
      m_Pool([size = static_cast<std::size_t>(std::max(0, maxMessageSize))] {
        return std::vector<std::uint8_t>(size);
      }) {}

void MagnificentSendPipe::Enqueue(std::span<const std::uint8_t> message) {
  std::lock_guard lock(m_Mutex);
  Message entry;
  entry.length = message.size();
  entry.pooled = message.size() <= static_cast<std::size_t>(m_MaxMessageSize);
  if (entry.pooled) {
    entry.buffer = m_Pool.Take();
  } else {
    entry.buffer.resize(message.size());
  }
  std::copy(message.begin(), message.end(), entry.buffer.begin());
  m_Queue.push_back(std::move(entry));
}

bool MagnificentSendPipe::DequeueAndSerializeAll(std::vector<std::uint8_t>& payload,
                                                 std::size_t& packetSize) {
  std::lock_guard lock(m_Mutex);
  packetSize = 0;
  if (m_Queue.empty()) return false;
  for (const Message& message : m_Queue) packetSize += message.length;
  if (payload.size() < packetSize) payload.resize(packetSize);
  std::size_t position = 0;
  while (!m_Queue.empty()) {
    Message& message = m_Queue.front();
    std::copy_n(message.buffer.begin(), message.length, payload.begin() + position);
    position += message.length;
    Recycle(message);
    m_Queue.pop_front();
  }
  return true;
}

int MagnificentSendPipe::Count() const {
  std::lock_guard lock(m_Mutex);
  return static_cast<int>(m_Queue.size());
}

void MagnificentSendPipe::Clear() {
  std::lock_guard lock(m_Mutex);
  for (Message& message : m_Queue) Recycle(message);
  m_Queue.clear();
}

void MagnificentSendPipe::Recycle(Message& message) {
  if (message.pooled) m_Pool.Return(std::move(message.buffer));
}

}  // namespace vg::net
