#pragma once
// A game server for the demo: it accepts connections on loopback, answers each heartbeat with a
// header-only heartbeat frame and sends every other client frame back as a server frame with the
// same serial, command, flags and body (code 0).
//
// One thread runs the accept and every connection through poll(); Stop() (or the destructor)
// wakes it through a pipe and joins it. A connection whose stated body length is negative or
// above the frame format's bound is closed.

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace vg::services {

class EchoGameServer {
 public:
  static constexpr std::int16_t kHeartbeatCommand = 1103;

  // Listens on 127.0.0.1:port (0 = any free port); throws std::runtime_error when it cannot.
  explicit EchoGameServer(int port);
  ~EchoGameServer();
  EchoGameServer(const EchoGameServer&) = delete;
  EchoGameServer& operator=(const EchoGameServer&) = delete;

  int port() const { return m_Port; }
  void Stop();

  // The server frames that answer what `pending` holds; consumed bytes are removed from it.
  // False when the input can never become a valid frame (the connection is then closed).
  static bool Answer(std::vector<std::uint8_t>& pending, std::vector<std::uint8_t>& out);

 private:
  void Run();

  int m_ListenFd = -1;
  int m_WakeRead = -1;
  int m_WakeWrite = -1;
  int m_Port = 0;
  std::atomic<bool> m_Stopping{false};
  std::thread m_Thread;
};

}  // namespace vg::services
