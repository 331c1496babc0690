#pragma once
// A game server on 127.0.0.1 (ephemeral port) for the connection tests. It accepts any number of
// connections, parses the client frames each one sends, optionally answers heartbeats, and sends
// whatever bytes the test gives it to the newest connection.
//
// Every wait is bounded; a wait that runs out returns false so the test fails instead of hanging.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

namespace vg::test {

class TestGameServer {
 public:
  static constexpr std::chrono::milliseconds kWait{5000};

  struct ClientFrame {
    std::uint8_t flags = 0;
    std::int16_t serial = 0;
    std::int16_t cmdId = 0;
    std::int32_t packetLen = 0;
    std::vector<std::uint8_t> body;  // as sent (still packed when flag 0x02 is set)
  };

  TestGameServer();
  ~TestGameServer();
  TestGameServer(const TestGameServer&) = delete;
  TestGameServer& operator=(const TestGameServer&) = delete;

  int port() const { return m_Port; }

  // An 11-byte server header and the body; `statedLength` overrides the length field.
  static std::vector<std::uint8_t> Frame(std::int16_t code, std::uint8_t flags, std::int16_t serial,
                                         std::int16_t cmdId, std::span<const std::uint8_t> body,
                                         std::optional<std::int32_t> statedLength = std::nullopt);

  // Replies to each heartbeat (command 1103) with a header-only heartbeat frame.
  void SetAnswerHeartbeats(bool answer);

  bool WaitForConnections(std::size_t count, std::chrono::milliseconds timeout = kWait);
  bool WaitForFrames(std::size_t count, std::chrono::milliseconds timeout = kWait);
  std::vector<ClientFrame> Frames() const;
  // Every byte received, over all connections, in arrival order.
  std::vector<std::uint8_t> ReceivedBytes() const;
  std::size_t ConnectionCount() const;

  // To the newest connection.
  void Send(std::span<const std::uint8_t> bytes);
  void SendOneByteAtATime(std::span<const std::uint8_t> bytes);
  // Closes the newest connection; the server keeps listening.
  void CloseConnection();
  // Stops reading from new data (the peer's writes then back up); for the send-limit test.
  void StopReading();
  // Closes every connection and stops listening: new connects are refused.
  void Kill();

 private:
  struct Connection {
    int fd = -1;
    std::thread reader;
  };
  void AcceptLoop();
  void ReadLoop(int fd);
  void ParseFrames(int fd, std::vector<std::uint8_t>& pending);
  int NewestFd() const;

  int m_ListenFd = -1;
  int m_Port = 0;
  std::thread m_AcceptThread;
  mutable std::mutex m_Mutex;
  std::condition_variable m_Changed;
  std::vector<Connection> m_Connections;  // guarded
  std::vector<ClientFrame> m_Frames;      // guarded
  std::vector<std::uint8_t> m_Bytes;      // guarded
  bool m_AnswerHeartbeats = false;        // guarded
  bool m_Reading = true;                  // guarded
  bool m_Killed = false;                  // guarded
};

}  // namespace vg::test
