#pragma once
// Everything one connection attempt owns: its socket, both pipes, the send event, its reader
// and its two threads. A thread of one attempt only ever touches its own state, so an earlier attempt can
// never feed or corrupt a later one. The owner keeps the state alive until Finished() and joins
// it (the destructor disposes and joins).

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "net/tcp/ConnectionReader.h"
#include "net/tcp/MagnificentReceivePipe.h"
#include "net/tcp/MagnificentSendPipe.h"
#include "net/tcp/ManualResetEvent.h"
#include "net/tcp/TcpSocket.h"

namespace vg::net {

// The client's settings as they were when the attempt started.
struct ConnectionSettings {
  std::string host;
  int port = 0;
  bool noDelay = true;
  int sendTimeout = 5000;
  int receiveTimeout = 0;
  int maxMessageSize = 0;
  std::int32_t maxBodyLength = 0;
  int receiveQueueLimit = 10000;
};

class ConnectionState {
 public:
  explicit ConnectionState(int maxMessageSize) : sendPipe(maxMessageSize) {}

  TcpSocket client;
  MagnificentSendPipe sendPipe;
  ManualResetEvent sendPending;
};

class ClientConnectionState : public ConnectionState {
 public:
  explicit ClientConnectionState(int maxMessageSize);
  ~ClientConnectionState();
  ClientConnectionState(const ClientConnectionState&) = delete;
  ClientConnectionState& operator=(const ClientConnectionState&) = delete;

  // Starts the receive thread, which connects and then starts the send thread.
  void Start(ConnectionSettings settings);

  // True from Connect until the attempt succeeds, fails or is disposed.
  std::atomic<bool> Connecting{false};
  MagnificentReceivePipe receivePipe;

  // The socket is connected and can still send (neither shut down nor half-closed after a
  // failed write).
  bool Connected() const;
  // Shuts the socket down (ending both threads' blocking calls), stops the send thread, clears
  // Connecting and empties the send pipe. Does not wait.
  void Dispose();
  // Owner: waits at most `timeout` until `count` events are queued, reading the socket itself
  // while the connection is being read (see ConnectionReader), else asleep on the receive pipe.
  bool WaitForEvents(std::size_t count, std::chrono::milliseconds timeout);
  // Both threads have ended; joining is then immediate.
  bool Finished() const { return m_Finished.load(std::memory_order_acquire); }
  void Join();

 private:
  void ReceiveThreadFunction(const ConnectionSettings& settings);

  std::unique_ptr<ConnectionReader> m_Reader;  // made by Start, before the threads
  std::thread m_ReceiveThread;
  std::thread m_SendThread;  // started and joined by the receive thread
  std::atomic<bool> m_SocketConnected{false};
  std::atomic<bool> m_Finished{false};
};

}  // namespace vg::net
