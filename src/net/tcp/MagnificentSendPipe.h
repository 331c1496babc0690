#pragma once
// Outgoing messages waiting for the send thread, kept back to back in one byte buffer in queue
// order (each message already carries its header). A message is copied once, into that buffer;
// the send thread takes the whole buffer by swapping it with its payload buffer, so nothing is
// copied a second time, and both buffers keep their capacity for the next rounds. Every
// operation holds the pipe's lock; Count is an atomic read.
//
//   owner:        if (pipe.Enqueue(message)) wake the send thread;   // true: the pipe was empty
//   send thread:  pipe.DequeueAndSerializeAll(payload, size);  write payload[0, size)

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

namespace vg::net {

class MagnificentSendPipe {
 public:
  // A payload buffer that grew past this for a burst is given back once the burst is written.
  static constexpr std::size_t kKeptPayloadBytes = 1 << 20;

  explicit MagnificentSendPipe(int maxMessageSize);

  // Appends a copy of the message; true when the pipe held nothing before (the send thread may
  // be asleep and needs a wake-up), false when earlier messages still wait (the send thread has
  // not taken them yet and takes this one with them).
  bool Enqueue(std::span<const std::uint8_t> message);
  // Hands every queued message to `payload` back to back, in queue order; false with size 0 when
  // nothing is queued. `payload`'s earlier contents are dropped.
  bool DequeueAndSerializeAll(std::vector<std::uint8_t>& payload, std::size_t& packetSize);
  int Count() const;
  void Clear();

 private:
  const int m_MaxMessageSize;
  mutable std::mutex m_Mutex;
  std::vector<std::uint8_t> m_Pending;  // guarded by m_Mutex
  std::atomic<int> m_Count{0};          // messages in m_Pending; written under m_Mutex
};

}  // namespace vg::net
