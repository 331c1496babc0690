#pragma once
// One TCP connection to the game server. Each Connect starts a new attempt with its own state:
// a receive thread that connects, starts a send thread and reads frames. Received frames and
// connection events wait in the attempt's receive pipe until Tick delivers them on the calling
// thread; no handler ever runs on a background thread.
//
//   client.OnData.Add(handler);          // the segment is valid only during the call
//   client.Connect("127.0.0.1", 9000);
//   each frame:  client.Tick(limit);     // Connected, Data..., Disconnected
//   client.Send(frameBytes);             // written as given, no header added
//
// Connect, Disconnect, Send, Tick and WaitForEvents belong to one thread (the main thread). The
// socket is read by one thread at a time (ConnectionReader: a read turn, one lock): while the main
// thread is inside WaitForEvents it holds the turn and reads the socket itself, cutting frames
// into the receive pipe, so an awaited reply needs no hand-over between threads; the receive
// thread stands by meanwhile and for a millisecond after (asleep, never waiting for the turn, so
// ending a wait wakes nobody). The rest of the time the receive thread reads: it sleeps until
// the socket is readable, reads what arrived in one read and queues its frames before it wakes a
// WaitForEvents that sleeps on the pipe (one still connecting). Either way the
// frames queue in arrival order, the end of the connection is queued once, after them, and no
// handler runs before Tick. Tick takes queued events in batches (one lock per batch, not per
// event). A Send queues the message in the send pipe and wakes the send thread only when the
// pipe was empty, and not for a handler's reply: the Tick that called the handler writes it.
// The send thread does every write that may block; Tick (after its handlers) and WaitForEvents
// (before it waits) also write what the send thread has not taken yet, on the calling thread,
// with a write that never blocks, so a burst of requests leaves in one write without waiting for
// the send thread to wake. What the socket does not take stays queued for the send thread (Tick
// wakes it for that), in order.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/base/Delegate.h"
#include "net/tcp/ClientConnectionState.h"
#include "net/tcp/Common.h"

namespace vg::net {

class Client : public Common {
 public:
  explicit Client(int MaxMessageSize);
  // Disposes every attempt and waits for its threads; shut-down sockets end them promptly.
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  engine::Event<> OnConnected;
  engine::Event<std::span<const std::uint8_t>> OnData;
  engine::Event<> OnDisconnected;

  int SendQueueLimit = 10000;
  int ReceiveQueueLimit = 10000;

  bool Connected() const;
  bool Connecting() const;

  // Starts an attempt and returns at once; refused (with a warning) while one is connecting or
  // connected. The host may be a name or an address.
  void Connect(const std::string& ip, int port);
  // Ends the current attempt; its Disconnected event arrives through Tick. With no attempt
  // running, OnDisconnected is called at once.
  void Disconnect();
  bool Send(std::span<const std::uint8_t> message);
  // Delivers at most processLimit events; returns how many are still queued.
  int Tick(int processLimit, const std::function<bool()>& checkEnabled = nullptr);

  // Waits at most `timeout` (real time) until the current attempt has `count` events queued,
  // after writing what the send thread has not taken yet (without blocking). For tools and
  // tests that need a real socket event before they go on. Once connected it reads the socket
  // itself meanwhile (it delivers nothing: Tick does). Before that (still connecting) it sleeps
  // on the receive pipe; waiting for several events there, it is woken by the first and waits
  // awake a moment (at most a millisecond) for the rest.
  bool WaitForEvents(std::size_t count, std::chrono::milliseconds timeout) const;

 private:
  void ReapFinishedAttempts();
  // Writes the queued messages the send thread has not taken yet, without blocking.
  static void WriteQueuedNow(ClientConnectionState& state);
  // End of Tick: WriteQueuedNow, then a wake-up of the send thread for what is still queued.
  static void FlushReplies(ClientConnectionState& state);

  std::unique_ptr<ClientConnectionState> m_State;
  // Replaced attempts whose threads may still be ending.
  std::vector<std::unique_ptr<ClientConnectionState>> m_Retired;
  int m_TickDepth = 0;
};

}  // namespace vg::net
