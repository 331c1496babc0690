#pragma once
// The reading half of one connection attempt: reads the socket, cuts the frames out of what
// arrived and queues them in the receive pipe, and ends the connection (the socket shut down,
// Disconnected queued once, after every frame that arrived before) when the stream ends, a read
// fails, a frame is refused or the receive queue reaches its limit.
//
// Two threads take turns reading, never both at once: the read turn is a lock, held for every
// read and for the frame assembler's state.
//   receive thread:  Run()  sleeps until the socket is readable, takes the turn, reads what
//                    arrived, queues its frames, wakes a waiting owner, gives the turn back
//   owner:           ReadWhileWaiting(count, deadline)  holds the turn for a whole wait and reads
//                    the socket itself, so a frame reaches the waiting thread without a
//                    hand-over through the receive thread
// The receive thread never waits for the turn: while the owner holds it, and for kStandBy after
// a wait ends (a tool's loop waits again at once), it sleeps in steps of kStandBy instead of
// watching the socket. So a loop of waits costs the receive thread no wake-up per wait (at most
// the first bytes of the first one wake it, once) and its end wakes nobody; and bytes that
// arrive once the owner has stopped waiting are read by the receive thread at most about
// kStandBy later.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "net/tcp/FrameAssembler.h"
#include "net/tcp/MagnificentReceivePipe.h"
#include "net/tcp/TcpSocket.h"

namespace vg::net {

class ConnectionReader {
 public:
  struct Settings {
    int connectionId = 0;
    int maxMessageSize = 0;  // frames up to this size go into pooled buffers
    std::int32_t maxBodyLength = 0;
    int receiveQueueLimit = 10000;
    int receiveTimeout = 0;  // milliseconds without any byte that end the connection; 0: none
  };

  // The socket the frames come from; one read goes into a buffer of this size.
  static constexpr std::size_t kSocketReadBytes = 64 << 10;
  static constexpr std::chrono::milliseconds kStandBy{1};
  using Clock = std::chrono::steady_clock;

  ConnectionReader(TcpSocket& socket, MagnificentReceivePipe& pipe, const Settings& settings);

  // Receive thread, once the socket is connected: queues Connected, then reads until the
  // connection ends (by this thread's read or the owner's). Returns once Disconnected is queued.
  void Run();

  enum class WaitResult { Reached, TimedOut, NotReading };
  // Owner: reads the socket until the receive pipe holds `count` events or the deadline passes.
  // NotReading (having read nothing more) when the connection is not being read: before Run
  // starts, and once it has ended.
  WaitResult ReadWhileWaiting(std::size_t count, Clock::time_point deadline);

 private:
  enum class Phase { Idle, Reading, Ended };
  enum class Outcome { Read, ReadMore, NothingYet, Ended };

  void ReadUntilTheEnd();
  WaitResult ReadWhileWaitingLocked(std::size_t count, Clock::time_point deadline);
  // With the turn held and the phase Reading: one read, its frames queued.
  Outcome ReadLocked();
  void EndLocked();

  TcpSocket& m_Socket;
  MagnificentReceivePipe& m_Pipe;
  const Settings m_Settings;

  std::mutex m_Turn;
  Phase m_Phase = Phase::Idle;  // guarded by m_Turn
  FrameAssembler m_Frames;      // guarded by m_Turn
  std::uint64_t m_Reads = 0;    // reads that delivered bytes; guarded by m_Turn
  Clock::time_point m_OwnerReadUntil;  // the receive thread stands by until then; guarded by m_Turn
};

}  // namespace vg::net
