#pragma once
// Outgoing messages waiting for the send thread. Messages up to MaxMessageSize are copied into
// pooled buffers; a longer one gets a buffer of its own, so two waiting oversize messages never
// share memory. Every operation holds the pipe's lock.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <span>
#include <vector>

#include "net/tcp/Pool.h"

namespace vg::net {

class MagnificentSendPipe {
 public:
  explicit MagnificentSendPipe(int maxMessageSize);

  void Enqueue(std::span<const std::uint8_t> message);
  // Copies every queued message into `payload` back to back, in queue order (payload grows when
  // too short); false with size 0 when nothing is queued.
  bool DequeueAndSerializeAll(std::vector<std::uint8_t>& payload, std::size_t& packetSize);
  int Count() const;
  void Clear();

 private:
  struct Message {
    std::vector<std::uint8_t> buffer;
    std::size_t length = 0;
    bool pooled = false;
  };
  void Recycle(Message& message);

  const int m_MaxMessageSize;
  mutable std::mutex m_Mutex;
  std::deque<Message> m_Queue;
  Pool<std::vector<std::uint8_t>> m_Pool;
};

}  // namespace vg::net
