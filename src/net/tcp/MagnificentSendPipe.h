#pragma once
// Outgoing messages waiting for the send thread, kept back to back in one byte buffer in queue
// order (each message already carries its header). A message is copied once, into that buffer;
// the send thread takes the whole buffer by swapping it with its payload buffer, so nothing is
// copied a second time, and both buffers keep their capacity for the next rounds. Every
// operation holds the pipe's lock; Count is an atomic read.
//
// The owner may also write what is queued itself, with a write that never blocks, when the send
// thread has not taken it yet (WriteQueued): before it waits for replies, say, rather than wait
// for the send thread to wake. Order is kept: it only writes while the send thread is not
// writing, and what the socket does not take stays queued in front.
//
//   owner:        if (pipe.Enqueue(message)) wake the send thread;   // true: the pipe was empty
//                 pipe.WriteQueued(tryWrite);                        // optional
//   send thread:  pipe.DequeueAndSerializeAll(payload, size);  write payload[0, size);
//                 pipe.WriteDone();

#include <algorithm>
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
  static constexpr std::size_t kOwnerWriteBytes = 64 << 10;

  explicit MagnificentSendPipe(int maxMessageSize);

  // Appends a copy of the message; true when the pipe held nothing before (the send thread may
  // be asleep and needs a wake-up), false when earlier messages still wait (the send thread has
  // not taken them yet and takes this one with them).
  bool Enqueue(std::span<const std::uint8_t> message);
  // Owner: when messages are queued and the send thread is not writing, offers all of them to
  // `tryWrite(span)` (never blocking, returns the leading bytes written); what it did not take
  // stays queued, in order, for the send thread.
  // Only with at most kOwnerWriteBytes queued: a larger backlog is the send thread's (its rest
  // would be moved to the front each time).
  template <class TryWrite>
  void WriteQueued(TryWrite&& tryWrite) {
    if (m_Count.load(std::memory_order_relaxed) == 0) return;  // nothing queued: no lock taken
    std::lock_guard lock(m_Mutex);
    if (m_Count.load(std::memory_order_relaxed) == 0 || m_Writing || m_Pending.size() > kOwnerWriteBytes) return;
    const std::size_t written = std::min(tryWrite(std::span<const std::uint8_t>(m_Pending)), m_Pending.size());
    if (written == m_Pending.size()) {
      m_Pending.clear();
      m_Count.store(0, std::memory_order_relaxed);
    } else {
      m_Pending.erase(m_Pending.begin(), m_Pending.begin() + static_cast<std::ptrdiff_t>(written));
    }
  }
  // Hands every queued message to `payload` back to back, in queue order; false with size 0 when
  // nothing is queued. `payload`'s earlier contents are dropped.
  // The pipe counts as being written from a successful call until WriteDone.
  bool DequeueAndSerializeAll(std::vector<std::uint8_t>& payload, std::size_t& packetSize);
  void WriteDone();
  int Count() const;
  void Clear();

 private:
  const int m_MaxMessageSize;
  mutable std::mutex m_Mutex;
  std::vector<std::uint8_t> m_Pending;  // guarded by m_Mutex
  std::atomic<int> m_Count{0};          // messages in m_Pending; written under m_Mutex
  bool m_Writing = false;               // the send thread writes what it took; guarded by m_Mutex
};

}  // namespace vg::net
