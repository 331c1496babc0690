#include "net/tcp/ConnectionReader.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>
#include <string>
#include <thread>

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
      // Never waits for the turn, so the owner's wait never ends with a wake-up of this thread.
      std::unique_lock turn(m_Turn, std::try_to_lock);
      if (!turn.owns_lock()) {
        std::this_thread::sleep_for(kStandBy);  // the owner is reading
        continue;
      }
      if (m_Phase != Phase::Reading) break;  // the owner's read met the end
      if (Clock::now() < m_OwnerReadUntil && !m_Socket.IsShutDown()) {
        turn.unlock();
        std::this_thread::sleep_for(kStandBy);  // the owner read a moment ago and may wait again
        continue;
      }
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

ConnectionReader::WaitResult ConnectionReader::ReadWhileWaiting(std::size_t count, Clock::time_point deadline) {
  std::lock_guard turn(m_Turn);
  if (m_Phase != Phase::Reading) return WaitResult::NotReading;
  const WaitResult result = ReadWhileWaitingLocked(count, deadline);
  m_OwnerReadUntil = Clock::now() + kStandBy;
  return result;
}

ConnectionReader::WaitResult ConnectionReader::ReadWhileWaitingLocked(std::size_t count, Clock::time_point deadline) {
  const auto reached = [&] { return static_cast<std::size_t>(m_Pipe.TotalCount()) >= count; };
  bool mayHaveMore = false;  // the last read filled the buffer
  for (;;) {
    if (reached()) return WaitResult::Reached;
    // Readiness first (a wait that has run out still looks once): after a write of requests the
    // replies are rarely there yet, and a read that finds nothing would only cost a call.
    if (!mayHaveMore) {
      const auto left = std::max(Clock::duration::zero(), deadline - Clock::now());
      if (!m_Socket.WaitReadable(left)) return WaitResult::TimedOut;
    }
    const Outcome outcome = ReadLocked();
    if (outcome == Outcome::Ended) return reached() ? WaitResult::Reached : WaitResult::NotReading;
    if (reached()) return WaitResult::Reached;
    if (Clock::now() >= deadline) return WaitResult::TimedOut;  // one look after the deadline, no more
    mayHaveMore = outcome == Outcome::ReadMore;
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
