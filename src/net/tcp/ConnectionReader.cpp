#include "net/tcp/ConnectionReader.h"

#include <fmt/format.h>

#include <exception>
#include <string>

#include "net/tcp/Log.h"

namespace vg::net {

ConnectionReader::ConnectionReader(TcpSocket& socket, MagnificentReceivePipe& pipe, const Settings& settings)
    : m_Socket(socket), m_Pipe(pipe), m_Settings(settings), m_Frames(settings.maxBodyLength, kSocketReadBytes) {}

void ConnectionReader::Run() {
  try {
    // Connected first: the owner reads (and queues frames) only from the Reading phase on.
    m_Pipe.Enqueue(m_Settings.connectionId, EventType::Connected, {}, false);
    {
      std::lock_guard turn(m_Turn);
      m_Phase = Phase::Reading;
    }
    ReadUntilTheEnd();
  } catch (const std::exception& e) {
    Log::Warning(fmt::format("ReceiveLoop: finished receive function for connectionId={} reason: {}",
                             m_Settings.connectionId, e.what()));
  }
  std::lock_guard turn(m_Turn);
  if (m_Phase != Phase::Ended) EndLocked();
}

void ConnectionReader::ReadUntilTheEnd() {
  const auto timeout = m_Settings.receiveTimeout > 0
                           ? std::chrono::nanoseconds(std::chrono::milliseconds(m_Settings.receiveTimeout))
                           : std::chrono::nanoseconds(-1);
  for (;;) {
    Outcome outcome = Outcome::Ended;
    std::uint64_t reads = 0;
    {
      std::lock_guard turn(m_Turn);
      if (m_Phase != Phase::Reading) break;  // the owner's read met the end
      outcome = ReadLocked();
      reads = m_Reads;
    }
    if (outcome == Outcome::Ended) break;
    // What one read delivered wakes a waiting owner together.
    if (outcome != Outcome::NothingYet) m_Pipe.Publish();
    if (outcome == Outcome::ReadMore) continue;  // the read filled the buffer: more may be there
    if (m_Socket.WaitReadable(timeout)) continue;
    // Nothing arrived for the receive timeout, unless the owner read something meanwhile.
    std::lock_guard turn(m_Turn);
    if (m_Phase == Phase::Reading && m_Reads == reads) EndLocked();
  }
}

ConnectionReader::WaitResult ConnectionReader::ReadWhileWaiting(std::size_t count,
                                                                std::chrono::steady_clock::time_point deadline) {
  const auto reached = [&] { return static_cast<std::size_t>(m_Pipe.TotalCount()) >= count; };
  std::lock_guard turn(m_Turn);
  if (m_Phase != Phase::Reading) return WaitResult::NotReading;
  for (;;) {
    if (reached()) return WaitResult::Reached;
    const Outcome outcome = ReadLocked();
    if (outcome == Outcome::Ended) return reached() ? WaitResult::Reached : WaitResult::NotReading;
    if (outcome == Outcome::ReadMore) continue;
    if (reached()) return WaitResult::Reached;
    const auto left = deadline - std::chrono::steady_clock::now();
    if (left <= decltype(left)::zero() || !m_Socket.WaitReadable(left)) return WaitResult::TimedOut;
  }
}

ConnectionReader::Outcome ConnectionReader::ReadLocked() {
  try {
    const std::span<std::uint8_t> room = m_Frames.ReadSpace();
    const int read = m_Socket.ReadNow(room.data(), room.size());
    if (read == TcpSocket::kNothingYet) return Outcome::NothingYet;
    // The peer closed the stream or the read failed: the end, without a log line of its own.
    if (read <= 0) {
      EndLocked();
      return Outcome::Ended;
    }
    ++m_Reads;
    bool full = false;
    const bool good = m_Frames.Commit(static_cast<std::size_t>(read), [&](std::span<const std::uint8_t> frame) {
      const bool fitsPool = frame.size() <= static_cast<std::size_t>(m_Settings.maxMessageSize);
      m_Pipe.Enqueue(m_Settings.connectionId, EventType::Data, frame, fitsPool);
      if (m_Pipe.Count(m_Settings.connectionId) >= m_Settings.receiveQueueLimit) {
        Log::Warning(fmt::format(
            "receivePipe reached limit of {0} for connectionId {1}. This can happen if network "
            "messages come in way faster than we manage to process them. Disconnecting this "
            "connection for load balancing.",
            m_Settings.receiveQueueLimit, m_Settings.connectionId));
        full = true;
      }
      return !full;
    });
    if (!good || full) {
      EndLocked();
      return Outcome::Ended;
    }
    return static_cast<std::size_t>(read) == room.size() ? Outcome::ReadMore : Outcome::Read;
  } catch (const std::exception& e) {
    Log::Warning(fmt::format("ReceiveLoop: finished receive function for connectionId={} reason: {}",
                             m_Settings.connectionId, e.what()));
  }
  EndLocked();
  return Outcome::Ended;
}

void ConnectionReader::EndLocked() {
  m_Phase = Phase::Ended;
  m_Socket.Shutdown();
  Log::Warning("ThreadFunctions - receivePipe.Enqueue EventType.Disconnected");
  m_Pipe.Enqueue(m_Settings.connectionId, EventType::Disconnected, {}, false);
}

}  // namespace vg::net
