#include <gtest/gtest.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "net/support/TestGameServer.h"
#include "net/tcp/Client.h"
#include "support/LogCapture.h"

namespace vg::net {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::chrono::milliseconds kWait{5000};
// A client frame: flags, serial, command, body length; no body.
const Bytes kRequest = {0, 0, 1, 0, 7, 0, 0, 0, 0};

// Accepts one connection, reads `answers` requests, writes one reply for each and closes at once,
// usually with requests of the client still unread (the close then resets the connection).
class AnswerThenCloseServer {
 public:
  explicit AnswerThenCloseServer(int answers) : m_Answers(answers) {
    m_ListenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_ListenFd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::listen(m_ListenFd, 1);
    socklen_t length = sizeof(address);
    ::getsockname(m_ListenFd, reinterpret_cast<sockaddr*>(&address), &length);
    m_Port = ntohs(address.sin_port);
    m_Thread = std::thread([this] { Serve(); });
  }
  ~AnswerThenCloseServer() {
    ::shutdown(m_ListenFd, SHUT_RDWR);
    m_Thread.join();
    ::close(m_ListenFd);
  }
  int port() const { return m_Port; }

 private:
  void Serve() {
    const int fd = ::accept(m_ListenFd, nullptr, nullptr);
    if (fd < 0) return;
    // Every reply leaves at once: none waits in this side's send queue when the close resets.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    std::size_t wanted = kRequest.size() * static_cast<std::size_t>(m_Answers);
    std::vector<std::uint8_t> buffer(wanted);
    std::size_t got = 0;
    while (got < wanted) {
      const ssize_t read = ::recv(fd, buffer.data() + got, wanted - got, 0);
      if (read <= 0) break;
      got += static_cast<std::size_t>(read);
    }
    for (int answer = 1; answer <= m_Answers; ++answer) {
      const Bytes reply = test::TestGameServer::Frame(0, 0, 0, static_cast<std::int16_t>(answer), Bytes(40, 1));
      [[maybe_unused]] const ssize_t sent = ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
    }
    ::close(fd);
  }

  int m_Answers;
  int m_ListenFd = -1;
  int m_Port = 0;
  std::thread m_Thread;
};

// One run: the client sends its requests and goes on sending (as heartbeats would) while the
// server answers and hangs up. Returns the delivered events: "connected", "data:<cmd>", "disconnected".
std::vector<std::string> RunAgainstAServerThatAnswersAndCloses(int answers) {
  AnswerThenCloseServer server(answers);
  Client client(1024);
  std::vector<std::string> events;
  bool disconnected = false;
  client.OnConnected.Add([&] { events.push_back("connected"); });
  client.OnData.Add([&](std::span<const std::uint8_t> data) {
    events.push_back("data:" + std::to_string((data[5] << 8) | data[6]));
  });
  client.OnDisconnected.Add([&] {
    events.push_back("disconnected");
    disconnected = true;
  });
  client.Connect("127.0.0.1", server.port());
  if (!client.WaitForEvents(1, kWait)) return events;
  client.Tick(100);
  for (int request = 0; request <= answers; ++request) client.Send(kRequest);
  const auto deadline = std::chrono::steady_clock::now() + kWait;
  while (!disconnected && std::chrono::steady_clock::now() < deadline) {
    if (client.Connected()) client.Send(kRequest);
    client.WaitForEvents(1, std::chrono::milliseconds(1));
    client.Tick(100);
  }
  return events;
}

TEST(ClientDrainTest, EveryReplySentBeforeTheServerClosesArrivesBeforeTheDisconnect) {
  test::LogCapture logs;  // the failed writes' log lines stay out of the output
  constexpr int kAnswers = 3;
  const std::vector<std::string> expected = {"connected", "data:1", "data:2", "data:3", "disconnected"};
  int lost = 0;
  constexpr int kRuns = 60;
  for (int run = 0; run < kRuns; ++run) {
    const std::vector<std::string> events = RunAgainstAServerThatAnswersAndCloses(kAnswers);
    if (events != expected) {
      ++lost;
      std::string seen;
      for (const std::string& event : events) seen += event + " ";
      ADD_FAILURE() << "run " << run << " delivered: " << seen;
    }
  }
  EXPECT_EQ(lost, 0) << "of " << kRuns << " runs";
}

// A write that times out (the server reads nothing) half-closes the connection; the replies the
// server sends afterwards, before it closes, still arrive, and only then the disconnect.
TEST(ClientDrainTest, RepliesThatFollowAFailedWriteStillArriveBeforeTheDisconnect) {
  test::LogCapture logs;
  for (int run = 0; run < 5; ++run) {
    test::TestGameServer server;
    server.StopReading();
    Client client(1024);
    client.SendTimeout = 50;
    std::vector<std::string> events;
    client.OnConnected.Add([&] { events.push_back("connected"); });
    client.OnData.Add([&](std::span<const std::uint8_t> data) {
      events.push_back("data:" + std::to_string((data[5] << 8) | data[6]));
    });
    client.OnDisconnected.Add([&] { events.push_back("disconnected"); });
    client.Connect("127.0.0.1", server.port());
    ASSERT_TRUE(client.WaitForEvents(1, kWait));
    client.Tick(100);
    ASSERT_TRUE(server.WaitForConnections(1));
    ASSERT_TRUE(client.Send(Bytes(32 << 20, 0)));  // more than both socket buffers hold
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    while (client.Connected() && std::chrono::steady_clock::now() < deadline) {
      client.WaitForEvents(1, std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(client.Connected()) << "the write did not fail";
    EXPECT_FALSE(client.Send(kRequest));
    for (std::int16_t cmd = 1; cmd <= 3; ++cmd) server.Send(test::TestGameServer::Frame(0, 0, 0, cmd, {}));
    server.CloseConnection();
    ASSERT_TRUE(client.WaitForEvents(4, kWait));
    client.Tick(100);
    EXPECT_EQ(events, (std::vector<std::string>{"connected", "data:1", "data:2", "data:3", "disconnected"}))
        << "run " << run;
  }
}

}  // namespace
}  // namespace vg::net
