// Frames the connection handler sends and receives, over a loopback game server.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/loop/Runtime.h"
#include "net/frame/BigEndianConverter.h"
#include "net/frame/LZ4Utils.h"
#include "net/ping/ProtocolPingTracker.h"
#include "net/sdk/NetAnalyzer.h"
#include "net/support/NetHandlerFixture.h"

namespace vg::net {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::TestGameServer;

// Exchanges real frames with a loopback server and checks both directions: the bytes a request
// becomes and the script calls a reply becomes. Request and Server.Send put bytes on the wire,
// WaitForFrames and WaitForEvents wait until they have arrived, and a Step then hands queued
// events to the scripts, one packet per frame unless the limit is raised. Bodies come from this
// repeatable pattern, so a lost or shifted byte shows up in a comparison. The later tests end or
// replace the handler, even during delivery, and send broken frames.
Bytes Pattern(std::size_t size) {
  Bytes bytes(size);
  // The i / 7 term keeps the bytes from repeating every 256, as i * 31 alone would. Index 9 gives
  // 279 + 1 = 280, which wraps to 24.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 31 + i / 7);
  return bytes;
}

class NetHandlerTrafficTest : public test::NetHandlerFixture {};

TEST_F(NetHandlerTrafficTest, RequestsGoOutAsTheFrameFormatSays) {
  ConnectToServer();
  net->Request(Bytes{1, 2, 3}, 7, 1234);
  ASSERT_TRUE(server.WaitForFrames(1));
  // Nine header bytes, big endian, then the body: flags 00, serial 00 07, command 04 D2 (1234),
  // length 00 00 00 03. A request has no code field, unlike a reply.
  EXPECT_EQ(server.ReceivedBytes(),
            (Bytes{0x00, 0x00, 0x07, 0x04, 0xD2, 0x00, 0x00, 0x00, 0x03, 0x01, 0x02, 0x03}));

  // The two sizes sit on either side of the packing limit: 255 bytes go out as they are, 256 are
  // packed.
  const Bytes body255 = Pattern(255);
  const Bytes body256 = Pattern(256);
  net->Request(body255, -1, 10);
  net->Request(body256, 2, 11);
  net->Request(Bytes{}, 3, 12);
  ASSERT_TRUE(server.WaitForFrames(4));
  const auto frames = server.Frames();

  // Index 0 is the request already checked above.
  EXPECT_EQ(frames[1].flags, 0);
  EXPECT_EQ(frames[1].serial, -1);
  EXPECT_EQ(frames[1].packetLen, 255);
  EXPECT_EQ(frames[1].body, body255);

  // 256 bytes are packed even where that does not pay.
  EXPECT_EQ(frames[2].flags, 0x02);
  // The length field counts the packed bytes on the wire, not the 256 they unpack to.
  EXPECT_EQ(frames[2].packetLen, static_cast<std::int32_t>(frames[2].body.size()));
  EXPECT_EQ(LZ4Utils::Decompress(frames[2].body), body256);
  // A packed body starts with its unpacked length as a big-endian int32, ahead of the compressed
  // block.
  EXPECT_EQ(BigEndianConverter::ToInt32(frames[2].body, 0), 256);

  EXPECT_EQ(frames[3].packetLen, 0);
  EXPECT_TRUE(frames[3].body.empty());
}

TEST_F(NetHandlerTrafficTest, ARequestWithoutDataIsRefused) {
  ConnectToServer();
  // No data is an error, while the empty body in the test above is a valid request. The second
  // request proves that nothing went out for the first: its frame is the first to arrive.
  net->Request(std::nullopt, 1, 5);
  net->Request(Bytes{9}, 2, 6);
  ASSERT_TRUE(server.WaitForFrames(1));
  EXPECT_TRUE(logs->Contains("[NetHandler] 协议：5 pb数据为空"));
  EXPECT_EQ(server.Frames()[0].cmdId, 6);
}

TEST_F(NetHandlerTrafficTest, SendDataWritesRawBytes) {
  ConnectToServer();
  // The bytes form a whole frame themselves (flags 0, serial 1, command 2, length 1, body 0x77),
  // so the server can count it.
  const Bytes raw = {0, 0, 1, 0, 2, 0, 0, 0, 1, 0x77};
  net->SendData(raw);
  ASSERT_TRUE(server.WaitForFrames(1));
  EXPECT_EQ(server.ReceivedBytes(), raw);
}

struct ReplyCase {
  const char* name;
  std::int16_t code;
  std::uint8_t flags;
  std::int16_t serial;
  std::int16_t cmdId;
  Bytes body;
  // Decides whether the test compresses the body before sending. It has to agree with bit 0x02 of
  // the flags, which is what tells the handler to unpack.
  bool packed;
  bool oneByteAtATime;
  const char* expected;
};

TEST_F(NetHandlerTrafficTest, RepliesReachTheScriptsWithCodeSerialCommandAndBody) {
  ConnectToServer();
  // The expected text holds code, serial, command and unpacked body length. The code stays signed
  // (-3) while the serial is read as unsigned, so -1 becomes 65535. 0xFD sets every flag bit
  // except 0x02, and the body must pass through unpacked.
  const ReplyCase cases[] = {
      {"plain body", 1, 0, 5, 2000, {1, 2, 3}, false, false, "proto(1,5,2000,3)"},
      {"header only", 0, 0, 6, 2001, {}, false, false, "proto(0,6,2001,0)"},
      {"serial -1 as unsigned", -3, 0, -1, 2002, {4}, false, false, "proto(-3,65535,2002,1)"},
      {"packed body", 0, 0x02, 8, 2003, Pattern(1000), true, false, "proto(0,8,2003,1000)"},
      {"body above the message size", 0, 0, 9, 2004, Pattern(150000), false, false,
       "proto(0,9,2004,150000)"},
      {"one byte at a time", 2, 0, 10, 2005, Pattern(40), false, true, "proto(2,10,2005,40)"},
      {"other flag bits ignored", 0, 0xFD, 11, 2006, {5, 6}, false, false, "proto(0,11,2006,2)"},
  };
  for (const auto& c : cases) {
    calls.clear();
    bodies.clear();
    const Bytes wireBody = c.packed ? LZ4Utils::Compress(c.body) : c.body;
    const Bytes frame = TestGameServer::Frame(c.code, c.flags, c.serial, c.cmdId, wireBody);
    if (c.oneByteAtATime) {
      // Splits the header as well as the body over many reads, so the frame has to be put together
      // before it is delivered.
      server.SendOneByteAtATime(frame);
    } else {
      server.Send(frame);
    }
    StepWhenDelivered();
    // The panel is taken down before the reply is handed over, in that order for each case.
    EXPECT_EQ(calls, (std::vector<std::string>{"panel(0,0)", c.expected})) << c.name;
    ASSERT_EQ(bodies.size(), 1u) << c.name;
    EXPECT_EQ(bodies[0], c.body) << c.name;
  }
}

TEST_F(NetHandlerTrafficTest, ACorruptPackedBodyIsDroppedAndTheConnectionStays) {
  ConnectToServer();
  Bytes packed = LZ4Utils::Compress(Pattern(100));
  // Byte 3 is the lowest byte of the big-endian length prefix, so the claimed size goes from 100
  // to 101 while the block still holds 100.
  packed[3] = 101;  // one byte more than the block holds
  server.Send(TestGameServer::Frame(0, 0x02, 1, 2000, packed));
  server.Send(TestGameServer::Frame(0, 0, 2, 2001, Bytes{1}));
  StepWhenDelivered();
  EXPECT_TRUE(logs->Contains(
      "[NetHandler] 协议：2000 解压失败 Decompressed size does not match the original size."));
  EXPECT_TRUE(calls.empty());  // not even the waiting panel
  EXPECT_TRUE(net->IsConnected());
  // One packet is handled per frame: the corrupt one used up the last frame, and the good one
  // arrives in this one.
  StepWhenDelivered();
  EXPECT_EQ(calls, (std::vector<std::string>{"panel(0,0)", "proto(0,2,2001,1)"}));
}

TEST_F(NetHandlerTrafficTest, AMissingAnalyzerIsReportedOnceNotForEveryReply) {
  ASSERT_EQ(NetAnalyzer::Instance(), nullptr);
  ConnectToServer();
  // Each round finishes its request and reply before the next, so three ping values are lost but
  // one warning is logged.
  for (std::int16_t serial = 1; serial <= 3; ++serial) {
    net->Request(Bytes{1}, serial, 1234);
    ASSERT_TRUE(server.WaitForFrames(static_cast<std::size_t>(serial)));
    server.Send(TestGameServer::Frame(0, 0, serial, 1234, {}));
    StepWhenDelivered(0.1);
  }
  EXPECT_EQ(logs->Count("[NetHandler] NetAnalyzer.Instance is null, ping value will be lost"), 1);
}

TEST_F(NetHandlerTrafficTest, GamePingIsTheTimeFromRequestToItsReply) {
  // Constructing it is enough for the handler to find it; its samples are read at the end.
  NetAnalyzer analyzer;
  ConnectToServer();
  net->Request(Bytes{1}, 7, 1234);
  ASSERT_TRUE(server.WaitForFrames(1));
  // The command matches and the serial does not, so the reply must not close the record. The right
  // one comes 0.1 + 0.15 s after the request, which gives 250 ms.
  server.Send(TestGameServer::Frame(0, 0, 8, 1234, {}));  // another serial: no ping
  StepWhenDelivered(0.1);
  EXPECT_EQ(net->GetGamePing(), 0);
  server.Send(TestGameServer::Frame(0, 0, 7, 1234, {}));
  StepWhenDelivered(0.15);
  EXPECT_EQ(net->GetGamePing(), 250);
  EXPECT_EQ(analyzer.Samples(), std::vector<int>{250});
}

TEST_F(NetHandlerTrafficTest, RealtimePingIsThePendingRequestsAgeThenItsRoundTrip) {
  ConnectToServer();
  EXPECT_EQ(net->GetRealtimePing(), 0.0f);
  net->Request(Bytes{1}, 7, 1234);
  ASSERT_TRUE(server.WaitForFrames(1));
  Step(0.1);
  // While the reply is outstanding the value is the request's age so far; the reply then fixes it
  // at 250 ms and leaves nothing pending.
  EXPECT_NEAR(net->GetRealtimePing(), 100.0f, 1e-3);
  server.Send(TestGameServer::Frame(0, 0, 7, 1234, {}));
  StepWhenDelivered(0.15);
  EXPECT_NEAR(net->GetRealtimePing(), 250.0f, 1e-3);
  EXPECT_EQ(ProtocolPingTracker::Instance()->GetPendingCount(), 0);
}

TEST_F(NetHandlerTrafficTest, APingRecordLastsUntilACleanupFindsItOlderThan30s) {
  struct Case {
    double wait;
    std::int64_t ping;
  };
  // After 20 s the record is still there and gives 20000 ms. After 61 s a cleanup has removed it,
  // so the reply finds no request and the ping stays 0.
  for (const Case c : {Case{20.0, 20000}, Case{61.0, 0}}) {
    // A new handler for each case, because the 20000 of the first would otherwise still be there
    // when the second expects 0.
    net::NetHandler::UnInitialize();
    net = &net::NetHandler::Instance();
    TestGameServer game;
    net->Connect("127.0.0.1", game.port());
    StepWhenDelivered();
    net->Request(Bytes{1}, 1, 5);
    ASSERT_TRUE(game.WaitForFrames(1));
    Step(c.wait);
    game.Send(TestGameServer::Frame(0, 0, 1, 5, {}));
    // Adds no time, so the ping is exactly the wait.
    StepWhenDelivered(0.0);
    EXPECT_EQ(net->GetGamePing(), c.ping) << c.wait;
  }
}

TEST_F(NetHandlerTrafficTest, ThePacketCountPerFrameIsBoundedAndChecked) {
  ConnectToServer();
  // Both values lie just outside the range of 1 to 10. They are refused and the limit in force
  // stays, as the single packet of the next frame shows.
  net->SetFramePacketProcessCount(0);
  net->SetFramePacketProcessCount(11);
  EXPECT_TRUE(logs->Contains("net packet process num count 1 ~ 10 invalid with 0"));
  EXPECT_TRUE(logs->Contains("net packet process num count 1 ~ 10 invalid with 11"));
  for (std::int16_t cmd = 1; cmd <= 5; ++cmd) server.Send(TestGameServer::Frame(0, 0, 0, cmd, {}));
  // All five have to be queued first; otherwise a late arrival, not the limit, could explain the
  // count.
  ASSERT_TRUE(net->GetClient()->WaitForEvents(5, TestGameServer::kWait));
  Step();
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](auto& c) { return c.starts_with("proto"); }), 1);
  net->SetFramePacketProcessCount(3);
  Step();
  // One packet from the first frame and three from this one make 4; the fifth stays queued.
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](auto& c) { return c.starts_with("proto"); }), 4);
}

TEST_F(NetHandlerTrafficTest, HeldBackRequestsWaitForTheTokenAndKeepTheFirstPerCommand) {
  net->InsertReqCache(Bytes{1}, 1, 30);
  // Same command as the line above, so this entry is dropped and serial 1 is the one sent later.
  net->InsertReqCache(Bytes{2}, 2, 30);
  net->InsertReqCache(Bytes{3}, 3, 31);
  ConnectToServer();
  net->Request(Bytes{9}, 9, 99);  // a marker: nothing went out before it
  ASSERT_TRUE(server.WaitForFrames(1));
  EXPECT_EQ(server.Frames()[0].cmdId, 99);
  net->SetTokenSuccess(true);
  Step();
  // The marker plus two held requests: command 30 once and command 31, in the order they were
  // inserted.
  ASSERT_TRUE(server.WaitForFrames(3));
  const auto frames = server.Frames();
  EXPECT_EQ(frames[1].serial, 1);
  EXPECT_EQ(frames[1].cmdId, 30);
  EXPECT_EQ(frames[2].cmdId, 31);
}

TEST_F(NetHandlerTrafficTest, TheFramePhaseIsAppendedOnceHoweverOftenItIsInitialized) {
  net->Clear();
  net->Initialize();
  net->Clear();
  net->Initialize();
  net::NetHandler::UnInitialize();
  // The phase stays in the loop after its handler has gone and has to cope with that. The old
  // pointer is no longer valid, so net is fetched again afterwards.
  Step();  // the phase runs without a handler
  net = &net::NetHandler::Instance();
  const auto names = runtime().Loop().PhaseNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), "NetHandler"), 1);
  EXPECT_EQ(names.back(), "NetHandler");
}

// Each runtime has its own handler: a second runtime starts with a fresh one without the first
// one's subscribers or connection, and one made after another ended does not inherit it either.
TEST_F(NetHandlerTrafficTest, EachRuntimeHasItsOwnHandler) {
  ConnectToServer();
  NetHandler* first = net;
  {
    engine::Runtime second;
    // Asked before Instance(), which creates the handler if there is none.
    EXPECT_FALSE(NetHandler::initialized());
    NetHandler& other = NetHandler::Instance();
    EXPECT_NE(&other, first);
    EXPECT_TRUE(other.OnConnect_Lua.Empty());
    EXPECT_FALSE(other.IsConnected());
    // Recorded in the same list as the first handler's calls, so a subscriber leaking between
    // runtimes would show at the end.
    other.OnDisconnect_Lua.Add([this](bool) { calls.push_back("second's handler"); });
    second.RunFrame();
  }
  {
    engine::Runtime third;
    EXPECT_FALSE(NetHandler::initialized()) << "an ended runtime's handler is gone with it";
    EXPECT_TRUE(NetHandler::Instance().OnDisconnect_Lua.Empty());
  }
  // With the inner runtimes gone, the first handler is the current one again and still connected.
  // Closing its socket shows that its events still arrive.
  EXPECT_EQ(&NetHandler::Instance(), first);
  EXPECT_TRUE(net->IsConnected());
  server.CloseConnection();
  StepWhenDelivered();
  EXPECT_THAT(calls, testing::Contains("disconnect(0)"));
  EXPECT_THAT(calls, testing::Not(testing::Contains("second's handler")));
}

TEST_F(NetHandlerTrafficTest, AHandlerMayClearTheConnectionWhileItIsDelivered) {
  ConnectToServer();
  // Clears the connection from within the delivery of its own event, so the delivery must not
  // touch the client afterwards. The extra Step runs a frame without one.
  net->OnReceiveProto_Lua.Add([this](std::int16_t, std::uint16_t, std::int16_t, const Bytes&) { net->Clear(); });
  server.Send(TestGameServer::Frame(0, 0, 0, 1, {}));
  StepWhenDelivered();
  EXPECT_EQ(net->GetClient(), nullptr);
  EXPECT_FALSE(net->IsConnected());
  Step();
}

// A script may end the whole handler from inside a reply it is handed (UnInitialize): the handler
// and its connection outlive the delivery, and nothing after it reaches the scripts.
TEST_F(NetHandlerTrafficTest, AHandlerMayEndTheHandlerWhileItsConnectionIsDelivered) {
  ConnectToServer();
  // Allows both queued packets in one frame. With a limit of 1 the second would be held back
  // anyway, and the test would not show that delivery stops when the handler ends.
  net->SetFramePacketProcessCount(2);
  net->OnReceiveProto_Lua.Add([](std::int16_t, std::uint16_t, std::int16_t, const Bytes&) { NetHandler::UnInitialize(); });
  server.Send(TestGameServer::Frame(0, 0, 0, 1, {}));
  server.Send(TestGameServer::Frame(0, 0, 0, 2, {}));
  ASSERT_TRUE(net->GetClient()->WaitForEvents(2, TestGameServer::kWait));
  Step();
  EXPECT_FALSE(NetHandler::initialized());
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](auto& c) { return c.starts_with("proto"); }), 1);
  Step();
  // Fetches a fresh handler, since the old pointer died with UnInitialize.
  net = &NetHandler::Instance();
  EXPECT_FALSE(net->IsConnected());
}

struct BadFrameCase {
  const char* name;
  Bytes frame;
  const char* warning;
};

class NetHandlerBadFrameTest : public test::NetHandlerFixture,
                               public ::testing::WithParamInterface<BadFrameCase> {};

// Unlike a body that merely unpacks to the wrong size, these frames cost the connection: the
// scripts get a disconnect and neither a reply nor a panel call.
TEST_P(NetHandlerBadFrameTest, EndsTheConnectionWithAWarning) {
  ConnectToServer();
  server.Send(GetParam().frame);
  StepWhenDelivered();
  EXPECT_EQ(calls, std::vector<std::string>{"disconnect(0)"});
  EXPECT_TRUE(logs->Contains(GetParam().warning)) << GetParam().warning;
}

Bytes PackedWithRawLength(std::int32_t raw) {
  Bytes packed = LZ4Utils::Compress(Bytes(64, 1));
  const auto prefix = BigEndianConverter::GetBytes(raw);
  // Overwrites only the four length bytes of a real packed body, so the claimed size is the only
  // thing wrong with it.
  std::copy(prefix.begin(), prefix.end(), packed.begin());
  return packed;
}

// The last argument of Frame replaces the true length in the header. (16 << 20) + 1 is one byte
// over the maximum. 1 << 20 is under it, but LZ4 expands a block roughly 255 times at most, and 64
// equal bytes pack far too small to reach a mebibyte.
INSTANTIATE_TEST_SUITE_P(
    Frames, NetHandlerBadFrameTest,
    ::testing::Values(
        BadFrameCase{"negative length", TestGameServer::Frame(0, 0, 0, 1, {}, -1),
                     "ReadMessageBlocking: possible header attack with a header of: -1 bytes."},
        BadFrameCase{"length above 16 MiB", TestGameServer::Frame(0, 0, 0, 1, {}, (16 << 20) + 1),
                     "above the maximum of 16777216 bytes"},
        BadFrameCase{"negative raw length", TestGameServer::Frame(0, 2, 0, 1, PackedWithRawLength(-7)),
                     "Raw length -7 is negative."},
        BadFrameCase{"raw length above 16 MiB",
                     TestGameServer::Frame(0, 2, 0, 1, PackedWithRawLength((16 << 20) + 1)),
                     "above the maximum of 16777216 bytes"},
        BadFrameCase{"raw length the block cannot reach",
                     TestGameServer::Frame(0, 2, 0, 1, PackedWithRawLength(1 << 20)),
                     "cannot come from an LZ4 block"}),
    [](const auto& info) {
      std::string name = info.param.name;
      // GoogleTest accepts only letters, digits and underscores in these names, so "negative
      // length" becomes "negative_length". The cast is needed because isalnum is undefined for
      // negative char values.
      std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
      return name;
    });

}  // namespace
}  // namespace vg::net
