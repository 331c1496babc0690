#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "net/support/TestGameServer.h"
#include "net/tcp/ConnectionReader.h"
#include "net/tcp/MagnificentReceivePipe.h"
#include "net/tcp/TcpSocket.h"
#include "support/LogCapture.h"

namespace vg::net {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::TestGameServer;
using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kWait{5000};

// A connected socket read by a ConnectionReader whose receive thread this fixture runs; the test
// body plays the owner. Events are recorded as "connected", "data:<cmd>:<size>", "disconnected".
class ConnectionReaderTest : public ::testing::Test {
 protected:
  static constexpr int kMaxMessageSize = 1024;

  void SetUp() override {
    int code = 0;
    std::string reason;
    ASSERT_EQ(socket.Connect("127.0.0.1", server.port(), code, reason), TcpSocket::ConnectResult::Connected);
    ASSERT_TRUE(server.WaitForConnections(1));
  }
  void TearDown() override {
    socket.Shutdown();
    if (receiveThread.joinable()) receiveThread.join();
  }

  void StartReceiveThread() {
    receiveThread = std::thread([this] { reader.Run(); });
  }
  // Starts the receive thread and returns once it reads (Connected is queued just before).
  void StartReading() {
    StartReceiveThread();
    ASSERT_TRUE(pipe.WaitForCount(1, kWait));
    const auto deadline = Clock::now() + kWait;
    while (Wait(1, std::chrono::milliseconds(0)) == ConnectionReader::WaitResult::NotReading) {
      ASSERT_LT(Clock::now(), deadline);
      std::this_thread::yield();
    }
  }
  // The owner's wait for `count` queued events, with the whole wait's time.
  ConnectionReader::WaitResult Wait(std::size_t count, std::chrono::milliseconds timeout = kWait) {
    return reader.ReadWhileWaiting(count, Clock::now() + timeout);
  }
  // The events queued so far, taken out of the pipe.
  std::vector<std::string> Take() {
    std::vector<std::string> events;
    int id = 0;
    EventType type = EventType::Disconnected;
    std::span<const std::uint8_t> data;
    while (pipe.TryPeek(id, type, data)) {
      switch (type) {
        case EventType::Connected: events.push_back("connected"); break;
        case EventType::Disconnected: events.push_back("disconnected"); break;
        case EventType::Data:
          events.push_back("data:" + std::to_string((data[5] << 8) | data[6]) + ":" + std::to_string(data.size()));
          break;
      }
      pipe.TryDequeue();
    }
    return events;
  }

  static ConnectionReader::Settings Settings() {
    ConnectionReader::Settings settings;
    settings.maxMessageSize = kMaxMessageSize;
    settings.maxBodyLength = 1 << 20;
    settings.receiveQueueLimit = 100;
    return settings;
  }

  test::LogCapture logs;
  TestGameServer server;
  TcpSocket socket;
  MagnificentReceivePipe pipe{kMaxMessageSize};
  ConnectionReader reader{socket, pipe, Settings()};
  std::thread receiveThread;
};

TEST_F(ConnectionReaderTest, TheOwnerReadsNothingBeforeTheReceiveThreadHasQueuedConnected) {
  server.Send(TestGameServer::Frame(0, 0, 0, 1, {}));
  EXPECT_EQ(Wait(1, std::chrono::milliseconds(0)), ConnectionReader::WaitResult::NotReading);
  EXPECT_TRUE(Take().empty());
  StartReceiveThread();
  // Connected is queued a moment before the reading starts: a wait in between sleeps on the pipe.
  if (Wait(2) == ConnectionReader::WaitResult::NotReading) ASSERT_TRUE(pipe.WaitForCount(2, kWait));
  EXPECT_EQ(Take(), (std::vector<std::string>{"connected", "data:1:11"}));
}

TEST_F(ConnectionReaderTest, FramesArriveInOrderWhoeverReadsThem) {
  StartReading();
  // Not waiting: the receive thread reads these and wakes the pipe's sleeper.
  server.Send(TestGameServer::Frame(0, 0, 0, 1, {}));
  server.Send(TestGameServer::Frame(0, 0, 0, 2, Bytes(3, 1)));
  ASSERT_TRUE(pipe.WaitForCount(3, kWait));
  // Waiting: the owner reads these itself, one of them a byte at a time, one longer than the
  // pooled buffers.
  server.Send(TestGameServer::Frame(0, 0, 0, 3, {}));
  server.SendOneByteAtATime(TestGameServer::Frame(0, 0, 0, 4, Bytes{9, 8, 7}));
  server.Send(TestGameServer::Frame(0, 0, 0, 5, Bytes(5000, 2)));
  EXPECT_EQ(Wait(6), ConnectionReader::WaitResult::Reached);
  EXPECT_EQ(Take(), (std::vector<std::string>{"connected", "data:1:11", "data:2:14", "data:3:11", "data:4:14",
                                              "data:5:5011"}));
}

TEST_F(ConnectionReaderTest, AFrameSplitBetweenTheOwnersReadAndTheReceiveThreadsArrivesWhole) {
  StartReading();
  const Bytes frame = TestGameServer::Frame(0, 0, 0, 7, Bytes(40, 3));
  // The first half reaches the socket before the owner's short wait reads it (on loopback the
  // bytes are there once the server's write returns); the rest comes while nobody waits.
  server.Send(std::span(frame).first(20));
  EXPECT_EQ(Wait(2, std::chrono::milliseconds(0)), ConnectionReader::WaitResult::TimedOut);
  server.Send(std::span(frame).subspan(20));
  ASSERT_TRUE(pipe.WaitForCount(2, kWait));
  // And the other way round: a header the receive thread may read first, its body in a wait.
  const Bytes second = TestGameServer::Frame(0, 0, 0, 8, Bytes(30, 4));
  server.Send(std::span(second).first(5));
  server.Send(std::span(second).subspan(5));
  EXPECT_EQ(Wait(3), ConnectionReader::WaitResult::Reached);
  EXPECT_EQ(Take(), (std::vector<std::string>{"connected", "data:7:51", "data:8:41"}));
}

// The end met by the owner's read, or by the receive thread's, is queued once, after every frame;
// the receive thread then returns, and a later wait reads nothing.
TEST_F(ConnectionReaderTest, TheEndIsQueuedOnceAfterTheFramesWhicheverThreadMeetsIt) {
  for (const bool ownerWaits : {true, false}) {
    SCOPED_TRACE(ownerWaits ? "the owner waits" : "nobody waits");
    TestGameServer peer;
    TcpSocket peerSocket;
    int code = 0;
    std::string reason;
    ASSERT_EQ(peerSocket.Connect("127.0.0.1", peer.port(), code, reason), TcpSocket::ConnectResult::Connected);
    ASSERT_TRUE(peer.WaitForConnections(1));
    MagnificentReceivePipe peerPipe(kMaxMessageSize);
    ConnectionReader peerReader(peerSocket, peerPipe, Settings());
    std::thread thread([&] { peerReader.Run(); });
    ASSERT_TRUE(peerPipe.WaitForCount(1, kWait));
    for (std::int16_t cmd = 1; cmd <= 3; ++cmd) peer.Send(TestGameServer::Frame(0, 0, 0, cmd, Bytes(10, 1)));
    peer.CloseConnection();
    if (ownerWaits) {
      // NotReading when the receive thread met the end first, before the owner's wait began.
      EXPECT_NE(peerReader.ReadWhileWaiting(5, Clock::now() + kWait), ConnectionReader::WaitResult::TimedOut);
    }
    thread.join();
    EXPECT_EQ(peerPipe.TotalCount(), 5);
    EXPECT_EQ(peerReader.ReadWhileWaiting(6, Clock::now()), ConnectionReader::WaitResult::NotReading);
    EXPECT_TRUE(peerSocket.IsShutDown());
    std::vector<std::string> events;
    int id = 0;
    EventType type = EventType::Data;
    std::span<const std::uint8_t> data;
    while (peerPipe.TryPeek(id, type, data)) {
      events.push_back(type == EventType::Data ? "data:" + std::to_string(data[6])
                                               : type == EventType::Connected ? "connected" : "disconnected");
      peerPipe.TryDequeue();
    }
    EXPECT_EQ(events, (std::vector<std::string>{"connected", "data:1", "data:2", "data:3", "disconnected"}));
  }
}

TEST_F(ConnectionReaderTest, ABadFrameEndsTheConnectionAfterTheFramesBeforeIt) {
  StartReading();
  server.Send(TestGameServer::Frame(0, 0, 0, 1, {}));
  server.Send(TestGameServer::Frame(0, 0, 0, 2, {}, -4));
  EXPECT_EQ(Wait(4), ConnectionReader::WaitResult::NotReading);  // the end came before the 4th event
  receiveThread.join();
  EXPECT_EQ(Take(), (std::vector<std::string>{"connected", "data:1:11", "disconnected"}));
  EXPECT_TRUE(logs.Contains("ReadMessageBlocking: possible header attack with a header of: -4 bytes."));
  EXPECT_TRUE(logs.Contains("ThreadFunctions - receivePipe.Enqueue EventType.Disconnected"));
}

TEST_F(ConnectionReaderTest, ShuttingTheSocketDownEndsAWaitAndTheReceiveThread) {
  StartReading();
  std::thread stopper([this] {
    // Whether it comes before or during the owner's wait, the shutdown ends it.
    socket.Shutdown();
  });
  const auto result = Wait(3);
  stopper.join();
  EXPECT_NE(result, ConnectionReader::WaitResult::Reached);
  receiveThread.join();
  EXPECT_EQ(Take(), (std::vector<std::string>{"connected", "disconnected"}));
}

}  // namespace
}  // namespace vg::net
