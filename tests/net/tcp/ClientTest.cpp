#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "net/support/TestGameServer.h"
#include "net/frame/BigEndianConverter.h"
#include "net/tcp/Client.h"
#include "support/LogCapture.h"
#include "support/LogLines.h"

namespace vg::net {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::TestGameServer;
constexpr std::chrono::milliseconds kWait{5000};

// A port on loopback that nothing listens on.
int RefusedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  socklen_t length = sizeof(address);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

// Records what the client delivers, as text: "connected", "data:<cmd>:<size>", "disconnected".
class ClientTest : public ::testing::Test {
 protected:
  static constexpr int kMaxMessageSize = 1024;

  void SetUp() override {
    client = std::make_unique<Client>(kMaxMessageSize);
    client->OnConnected.Add([this] { events.push_back("connected"); });
    client->OnDisconnected.Add([this] { events.push_back("disconnected"); });
    client->OnData.Add([this](std::span<const std::uint8_t> data) {
      const int cmd = (data[5] << 8) | data[6];
      events.push_back("data:" + std::to_string(cmd) + ":" + std::to_string(data.size()));
      frames.emplace_back(data.begin(), data.end());
    });
  }

  // Ticks once `count` events are queued (they come from real socket events).
  int DeliverWhenQueued(std::size_t count, int limit = 100) {
    EXPECT_TRUE(client->WaitForEvents(count, kWait)) << "waited for " << count << " events";
    return client->Tick(limit);
  }

  void ConnectToServer() {
    client->Connect("127.0.0.1", server.port());
    DeliverWhenQueued(1);
    ASSERT_EQ(events, std::vector<std::string>{"connected"});
    ASSERT_TRUE(server.WaitForConnections(1));
    events.clear();
  }

  test::LogCapture logs;
  TestGameServer server;
  std::unique_ptr<Client> client;
  std::vector<std::string> events;
  std::vector<Bytes> frames;
};

TEST_F(ClientTest, TickDeliversAtMostTheLimitInOrderAndReportsTheRest) {
  client->Connect("127.0.0.1", server.port());
  ASSERT_TRUE(server.WaitForConnections(1));
  for (std::int16_t cmd = 1; cmd <= 4; ++cmd) server.Send(TestGameServer::Frame(0, 0, 0, cmd, {}));
  EXPECT_EQ(DeliverWhenQueued(5, 3), 2);
  EXPECT_EQ(events, (std::vector<std::string>{"connected", "data:1:11", "data:2:11"}));
  EXPECT_EQ(client->Tick(0), 2);  // a limit below 1 delivers nothing
  EXPECT_EQ(client->Tick(3), 0);
  EXPECT_EQ(events.back(), "data:4:11");
}

TEST_F(ClientTest, AThrowingHandlerStillHasItsEventRemoved) {
  ConnectToServer();
  client->OnData.Add([](std::span<const std::uint8_t> data) {
    if (data[6] == 1) throw std::runtime_error("boom");
  });
  server.Send(TestGameServer::Frame(0, 0, 0, 1, {}));
  server.Send(TestGameServer::Frame(0, 0, 0, 2, {}));
  EXPECT_EQ(DeliverWhenQueued(2), 0);
  EXPECT_EQ(events, (std::vector<std::string>{"data:1:11", "data:2:11"}));
  EXPECT_TRUE(logs.Contains("lua process net message exception: boom"));
}

TEST_F(ClientTest, DisconnectWithoutAnAttemptReportsAtOnce) {
  client->Disconnect();
  EXPECT_EQ(events, std::vector<std::string>{"disconnected"});
  EXPECT_EQ(client->Tick(10), 0);
}

TEST_F(ClientTest, ConnectWhileAnAttemptRunsIsRefusedAndKeepsIt) {
  client->Connect("127.0.0.1", server.port());
  client->Connect("127.0.0.1", server.port());
  EXPECT_TRUE(logs.Contains(
      "Corvane Client can not create connection because an existing connection is connecting or "
      "connected"));
  DeliverWhenQueued(1);
  EXPECT_EQ(events, std::vector<std::string>{"connected"});
  EXPECT_TRUE(client->Connected());
  EXPECT_TRUE(server.WaitForConnections(1));  // the server's accept may come after the client's connect
  EXPECT_EQ(server.ConnectionCount(), 1u);
}

TEST_F(ClientTest, ARefusedConnectionGivesDisconnectedWithoutConnected) {
  client->Connect("127.0.0.1", RefusedPort());
  DeliverWhenQueued(1);
  EXPECT_EQ(events, std::vector<std::string>{"disconnected"});
  EXPECT_EQ(test::CountOf(logs, engine::LogType::Warning, "Client Recv: failed to connect to ip=127.0.0.1 port="), 1);
  EXPECT_FALSE(client->Connected());
  EXPECT_FALSE(client->Connecting());
}

TEST_F(ClientTest, FramesOfEverySizeArriveWhole) {
  ConnectToServer();
  const Bytes oversize(5000, 0x33);  // longer than the pooled buffers
  server.Send(TestGameServer::Frame(0, 0, 0, 1, {}));
  server.SendOneByteAtATime(TestGameServer::Frame(0, 0, 0, 2, Bytes{9, 8, 7}));
  server.Send(TestGameServer::Frame(0, 0, 0, 3, oversize));
  server.Send(TestGameServer::Frame(0, 0, 0, 4, Bytes(kMaxMessageSize - 11, 1)));
  DeliverWhenQueued(4);
  EXPECT_EQ(events, (std::vector<std::string>{"data:1:11", "data:2:14", "data:3:5011", "data:4:1024"}));
  EXPECT_EQ(frames[2], TestGameServer::Frame(0, 0, 0, 3, oversize));
}

TEST_F(ClientTest, AStreamThatEndsInsideABodyEndsTheConnectionWithoutData) {
  ConnectToServer();
  const Bytes partial = TestGameServer::Frame(0, 0, 0, 1, Bytes{1, 2, 3}, 5);
  server.Send(partial);
  server.CloseConnection();
  DeliverWhenQueued(1);
  EXPECT_EQ(events, std::vector<std::string>{"disconnected"});
  EXPECT_TRUE(logs.Contains("ThreadFunctions - receivePipe.Enqueue EventType.Disconnected"));
}

// The receive thread reads the socket through a buffer: frames that arrived in one read
// together with the end of the stream are all queued, in order, before Disconnected.
TEST_F(ClientTest, FramesSentJustBeforeTheServerClosesAllArriveBeforeDisconnected) {
  ConnectToServer();
  Bytes burst;
  for (std::int16_t cmd = 1; cmd <= 20; ++cmd) {
    const Bytes frame = TestGameServer::Frame(0, 0, 0, cmd, Bytes(static_cast<std::size_t>(cmd), 7));
    burst.insert(burst.end(), frame.begin(), frame.end());
  }
  server.Send(burst);
  server.CloseConnection();
  DeliverWhenQueued(21);
  ASSERT_EQ(events.size(), 21u);
  for (std::size_t i = 0; i < 20; ++i) {
    EXPECT_EQ(events[i], "data:" + std::to_string(i + 1) + ":" + std::to_string(12 + i));
  }
  EXPECT_EQ(events.back(), "disconnected");
}

TEST_F(ClientTest, MessagesSentInOneFrameReachTheServerBackToBackInOrder) {
  ConnectToServer();
  const Bytes first = {0, 0, 1, 0, 10, 0, 0, 0, 2, 0xA, 0xB};
  const Bytes second = {0, 0, 2, 0, 20, 0, 0, 0, 0};
  const Bytes oversize(3000, 0x44);  // an own buffer each, never shared
  const Bytes oversize2(2500, 0x55);
  EXPECT_TRUE(client->Send(first));
  EXPECT_TRUE(client->Send(second));
  Bytes big1 = {0, 0, 3, 0, 30};
  BigEndianConverter::Append(big1, static_cast<std::int32_t>(oversize.size()));
  big1.insert(big1.end(), oversize.begin(), oversize.end());
  Bytes big2 = {0, 0, 4, 0, 40};
  BigEndianConverter::Append(big2, static_cast<std::int32_t>(oversize2.size()));
  big2.insert(big2.end(), oversize2.begin(), oversize2.end());
  EXPECT_TRUE(client->Send(big1));
  EXPECT_TRUE(client->Send(big2));
  ASSERT_TRUE(server.WaitForFrames(4));
  Bytes expected = first;
  for (const Bytes* part : std::initializer_list<const Bytes*>{&second, &big1, &big2}) expected.insert(expected.end(), part->begin(), part->end());
  EXPECT_EQ(server.ReceivedBytes(), expected);
}

// Bursts written by Tick and WaitForEvents on this thread mix with the send thread's writes; the
// server still gets every message once, whole and in order.
TEST_F(ClientTest, MessagesWrittenByTheSendThreadAndByTickOrWaitStayInOrder) {
  ConnectToServer();
  Bytes expected;
  constexpr int kMessages = 300;
  for (int i = 0; i < kMessages; ++i) {
    Bytes message = {0, 0, static_cast<std::uint8_t>(i >> 8), static_cast<std::uint8_t>(i), 1};
    const Bytes body(static_cast<std::size_t>(i % 50), static_cast<std::uint8_t>(i));
    BigEndianConverter::Append(message, static_cast<std::int32_t>(body.size()));
    message.insert(message.end(), body.begin(), body.end());
    ASSERT_TRUE(client->Send(message));
    expected.insert(expected.end(), message.begin(), message.end());
    if (i % 7 == 0) client->Tick(10);
    if (i % 11 == 0) client->WaitForEvents(1, std::chrono::milliseconds(0));
  }
  ASSERT_TRUE(server.WaitForFrames(kMessages));
  EXPECT_EQ(server.ReceivedBytes(), expected);
}

Bytes ClientMessage(std::int16_t cmd, std::size_t bodySize) {
  Bytes message = {0, 0, 1, static_cast<std::uint8_t>(cmd >> 8), static_cast<std::uint8_t>(cmd)};
  BigEndianConverter::Append(message, static_cast<std::int32_t>(bodySize));
  message.resize(message.size() + bodySize, 0x21);
  return message;
}

// A handler's reply wakes no thread: the Tick that called the handler writes it, or, when the
// socket cannot take it at once (a reply too long for a write on this thread), wakes the send
// thread for it.
TEST_F(ClientTest, AHandlersReplyLeavesWithTheTickThatCalledIt) {
  ConnectToServer();
  Bytes reply;
  client->OnData.Add([&](std::span<const std::uint8_t>) { EXPECT_TRUE(client->Send(reply)); });
  for (const std::size_t replySize : {std::size_t{16}, std::size_t{8} << 20}) {
    SCOPED_TRACE(replySize);
    const std::size_t before = server.Frames().size();
    reply = ClientMessage(77, replySize);
    server.Send(TestGameServer::Frame(0, 0, 0, 5, {}));
    DeliverWhenQueued(1);
    ASSERT_TRUE(server.WaitForFrames(before + 1));
    EXPECT_EQ(server.Frames().back().cmdId, 77);
    EXPECT_EQ(server.Frames().back().body.size(), replySize);
  }
}

TEST_F(ClientTest, ACheckThatThrowsStillSendsTheRepliesAndLeavesSendingAsBefore) {
  ConnectToServer();
  client->OnData.Add([this](std::span<const std::uint8_t>) { EXPECT_TRUE(client->Send(ClientMessage(1, 0))); });
  server.Send(TestGameServer::Frame(0, 0, 0, 5, {}));
  server.Send(TestGameServer::Frame(0, 0, 0, 6, {}));
  ASSERT_TRUE(client->WaitForEvents(2, kWait));
  int checks = 0;
  EXPECT_THROW(client->Tick(10, [&] {
    if (++checks == 2) throw std::runtime_error("check failed");
    return true;
  }), std::runtime_error);
  ASSERT_TRUE(server.WaitForFrames(1));
  // A request outside Tick wakes the send thread again.
  EXPECT_TRUE(client->Send(ClientMessage(2, 0)));
  ASSERT_TRUE(server.WaitForFrames(2));
  EXPECT_EQ(server.Frames()[1].cmdId, 2);
}

TEST_F(ClientTest, SendRefusesWhenNotConnected) {
  EXPECT_FALSE(client->Send(Bytes{1}));
  EXPECT_TRUE(logs.Contains("Client.Send: not connected!"));
}

TEST_F(ClientTest, AFullSendQueueClosesTheConnection) {
  ConnectToServer();
  server.StopReading();
  client->SendQueueLimit = 2;
  // The server reads nothing more, so the send thread blocks in this write and later messages wait.
  EXPECT_TRUE(client->Send(Bytes(32 << 20, 0)));
  int accepted = 0;
  while (accepted < 10 && client->Send(Bytes(9, 0))) ++accepted;
  EXPECT_LE(accepted, 3);
  EXPECT_TRUE(logs.Contains("Client.Send: sendPipe reached limit of 2."));
  DeliverWhenQueued(1);
  EXPECT_EQ(events, std::vector<std::string>{"disconnected"});
}

TEST_F(ClientTest, AReceiveQueueAtItsLimitEndsTheConnectionButKeepsWhatArrived) {
  client->ReceiveQueueLimit = 3;
  client->Connect("127.0.0.1", server.port());
  ASSERT_TRUE(server.WaitForConnections(1));
  for (std::int16_t cmd = 1; cmd <= 5; ++cmd) server.Send(TestGameServer::Frame(0, 0, 0, cmd, {}));
  DeliverWhenQueued(4);
  EXPECT_EQ(events, (std::vector<std::string>{"connected", "data:1:11", "data:2:11", "disconnected"}));
  EXPECT_TRUE(logs.Contains("receivePipe reached limit of 3 for connectionId 0."));
}

TEST_F(ClientTest, ANewAttemptNeverSeesTheEventsOfAnEarlierOne) {
  ConnectToServer();
  for (std::int16_t cmd = 1; cmd <= 3; ++cmd) server.Send(TestGameServer::Frame(0, 0, 0, cmd, {}));
  ASSERT_TRUE(client->WaitForEvents(3, kWait));
  client->Disconnect();
  TestGameServer other;
  client->Connect("127.0.0.1", other.port());
  ASSERT_TRUE(other.WaitForConnections(1));
  other.Send(TestGameServer::Frame(0, 0, 0, 50, {}));
  DeliverWhenQueued(2);
  EXPECT_EQ(events, (std::vector<std::string>{"connected", "data:50:11"}));
}

TEST_F(ClientTest, DisconnectEndsTheConnectionThroughTick) {
  ConnectToServer();
  client->Disconnect();
  EXPECT_FALSE(client->Connected());
  EXPECT_TRUE(events.empty());
  DeliverWhenQueued(1);
  EXPECT_EQ(events, std::vector<std::string>{"disconnected"});
}

}  // namespace
}  // namespace vg::net
