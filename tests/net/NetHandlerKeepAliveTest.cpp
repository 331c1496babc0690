// Heartbeat, reply watchdog and reconnection of the connection handler, on the fake clock.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/loop/Time.h"
#include "net/support/NetHandlerFixture.h"

namespace vg::net {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::TestGameServer;

// Runs the connection handler against a loopback server with two clocks in play: Step moves the
// fake time that drives heartbeats, timeouts and reconnection, while socket events arrive in real
// time. A test therefore waits for the server or for a delivered event before the frame that
// depends on it. What the scripts would receive is recorded in order in calls as panel, connect,
// disconnect and proto entries, and the log is counted for what they do not see. Heartbeats need
// the token to be set; the tests without it show the other timers alone.
constexpr const char* kSendHeartBeat = "[NetHandler] Send HeartBeat!";

class NetHandlerKeepAliveTest : public test::NetHandlerFixture {};

TEST_F(NetHandlerKeepAliveTest, HeartbeatsFollowTheUnscaledPeriodAndTheirRepliesStayInside) {
  server.SetAnswerHeartbeats(true);
  net->SetTokenSuccess(true);
  engine::Time::SetTimeScale(0.0f);  // game time stands still; the heartbeat does not
  ConnectToServer();
  ASSERT_TRUE(server.WaitForFrames(1));
  const auto heartbeat = server.Frames()[0];
  EXPECT_EQ(heartbeat.cmdId, NetHandler::HEART_BEAT_CMDID);
  // Serial 0, no flags and length 0: a heartbeat is a bare header.
  EXPECT_EQ(heartbeat.serial, 0);
  EXPECT_EQ(heartbeat.flags, 0);
  EXPECT_EQ(heartbeat.packetLen, 0);

  StepWhenDelivered();  // the reply
  // The reply takes the waiting panel down but gives no proto entry, so scripts never see
  // heartbeat traffic.
  EXPECT_EQ(calls, std::vector<std::string>{"panel(0,0)"});
  EXPECT_TRUE(logs->Contains("[NetHandler] Get HeartBeat Success!"));

  // 29 s bring no second heartbeat and one more second does, which pins the period to 30 s.
  Step(29.0);
  EXPECT_EQ(LogCount(kSendHeartBeat), 1);
  Step(1.0);
  EXPECT_EQ(LogCount(kSendHeartBeat), 2);
  ASSERT_TRUE(server.WaitForFrames(2));
  EXPECT_EQ(server.Frames()[1].cmdId, NetHandler::HEART_BEAT_CMDID);
}

TEST_F(NetHandlerKeepAliveTest, ThreeLostHeartbeatsDropTheConnectionAndReconnectionFollows) {
  net->SetTokenSuccess(true);
  ConnectToServer();  // heartbeat 1
  // The server does not answer here. 4.9 s after heartbeat 1 nothing happens; at 5.1 s it counts
  // as lost and the next one goes out at once, without waiting for the 30 s period.
  Step(4.9);
  EXPECT_EQ(LogCount(kSendHeartBeat), 1);
  Step(0.2);  // heartbeat 2, 5 s after the unanswered one
  EXPECT_TRUE(logs->Contains("[NetHandler] HeartBeat lost times = 1!"));
  Step(5.1);  // heartbeat 3
  EXPECT_TRUE(logs->Contains("[NetHandler] HeartBeat lost times = 2!"));
  EXPECT_EQ(calls, (std::vector<std::string>{"panel(1,1)", "panel(1,1)"}));
  // All three reached the server before the drop discards what is still unsent.
  ASSERT_TRUE(server.WaitForFrames(3));
  Step(5.1);  // the third is unanswered: dropped
  EXPECT_TRUE(logs->Contains("[NetHandler] HeartBeat lost times = 3!"));
  // Each loss raises panel(1,1). The third also drops the connection, which adds panel(1,0), and
  // sends no fourth heartbeat.
  EXPECT_EQ(calls, (std::vector<std::string>{"panel(1,1)", "panel(1,1)", "panel(1,1)", "panel(1,0)"}));
  EXPECT_EQ(server.Frames().size(), 3u);

  calls.clear();
  StepWhenDelivered();  // the disconnect; the first reconnection starts in the same frame
  EXPECT_EQ(calls, std::vector<std::string>{"disconnect(0)"});
  EXPECT_TRUE(logs->Contains("[NetHandler] Reconnect! times = 0"));
  StepWhenDelivered();
  // The argument 1 marks the connect that follows a reconnection.
  EXPECT_EQ(calls, (std::vector<std::string>{"disconnect(0)", "connect(1)"}));
  EXPECT_TRUE(server.WaitForConnections(2));
}

TEST_F(NetHandlerKeepAliveTest, AKilledServerGivesFourAttempts6sApartThenGivesUp) {
  ConnectToServer();
  std::vector<double> attempts;
  std::vector<double> gaveUp;
  // The recorded calls carry no time, so the final disconnect is caught here with its own
  // timestamp.
  net->OnDisconnect_Lua.Add([&](bool final) {
    if (final) gaveUp.push_back(engine::Time::unscaledTimeAsDouble());
  });

  server.Kill();
  StepWhenDelivered();
  ASSERT_EQ(calls, std::vector<std::string>{"disconnect(0)"});
  const double lost = engine::Time::unscaledTimeAsDouble();

  // Four attempts 6 s apart and the last wait take 24 s after the first attempt, so 40 frames of
  // one second reach the end. An attempt is noticed by the log count growing within a frame.
  for (int second = 0; second < 40; ++second) {
    const int before = LogCount("[NetHandler] Reconnect! times = ");
    Step(1.0);
    if (LogCount("[NetHandler] Reconnect! times = ") > before) {
      attempts.push_back(engine::Time::unscaledTimeAsDouble() - lost);
      // The refusal is a real socket event: wait for it so the next frame delivers it.
      ASSERT_TRUE(net->GetClient()->WaitForEvents(1, TestGameServer::kWait));
    }
  }
  // The first disconnect(0) is the loss itself. Each of the four refused attempts adds another,
  // followed by panel(1,0). Giving up takes the panel down with panel(0,0) and reports
  // disconnect(1), the final one.
  EXPECT_EQ(calls, (std::vector<std::string>{"disconnect(0)", "disconnect(0)", "panel(1,0)",
                                             "disconnect(0)", "panel(1,0)", "disconnect(0)",
                                             "panel(1,0)", "disconnect(0)", "panel(1,0)",
                                             "panel(0,0)", "disconnect(1)"}));
  ASSERT_EQ(attempts.size(), 4u);
  for (std::size_t i = 1; i < attempts.size(); ++i) EXPECT_NEAR(attempts[i] - attempts[i - 1], 6.0, 1e-6);
  ASSERT_EQ(gaveUp.size(), 1u);
  // Attempts are stored relative to the loss and the end as absolute time, hence the subtraction
  // of both.
  EXPECT_NEAR(gaveUp[0] - lost - attempts.back(), 6.0, 1e-6);
  for (int times = 0; times <= 3; ++times) {
    EXPECT_EQ(LogCount("[NetHandler] Reconnect! times = " + std::to_string(times)), 1);
  }
}

TEST_F(NetHandlerKeepAliveTest, AnUnansweredRequestRaisesTheWaitingPanelUntilAnyFrameArrives) {
  ConnectToServer();  // no token: no heartbeat ever
  net->Request(Bytes{1}, 1, 10);
  Step(1.0);
  net->Request(Bytes{2}, 2, 10);  // the first send time stays
  // The first request is now 2.9 s old and still within its limit. The next 0.2 s make it 3.1 s,
  // past 3 s. Had the second request restarted the wait, its age would be 2.1 s and no panel would
  // come.
  Step(1.9);
  EXPECT_TRUE(calls.empty());
  Step(0.2);
  EXPECT_EQ(calls, std::vector<std::string>{"panel(1,1)"});
  EXPECT_TRUE(logs->Contains("[NetHandler] CheckMsgTimeout Msg timeout! cmdId = 10"));
  Step();
  // While the wait lasts the panel is raised again on the next frame, so its receiver must accept
  // repeats.
  EXPECT_EQ(calls, (std::vector<std::string>{"panel(1,1)", "panel(1,1)"}));

  calls.clear();
  // Command 77 answers neither request, yet it ends the wait for both: after it, 5 s pass without
  // a panel.
  server.Send(TestGameServer::Frame(0, 0, 5, 77, {}));
  StepWhenDelivered();
  EXPECT_EQ(calls, (std::vector<std::string>{"panel(0,0)", "proto(0,5,77,0)"}));
  calls.clear();
  Step(5.0);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(LogCount(kSendHeartBeat), 0);
}

TEST_F(NetHandlerKeepAliveTest, AUserDisconnectIsNotFollowedByReconnection) {
  ConnectToServer();
  net->DisConnect(true);
  StepWhenDelivered();
  EXPECT_EQ(calls, std::vector<std::string>{"disconnect(0)"});
  // Uses the 6 s spacing of reconnection attempts, so one left scheduled would show in the log.
  Frames(4, 6.0);
  EXPECT_EQ(LogCount("[NetHandler] Reconnect!"), 0);
  EXPECT_EQ(server.ConnectionCount(), 1u);
  EXPECT_FALSE(net->IsConnected());
}

TEST_F(NetHandlerKeepAliveTest, ConnectWhileConnectedChangesNothing) {
  ConnectToServer();
  net->Connect("127.0.0.1", server.port());
  EXPECT_TRUE(logs->Contains("[NetHandler] TCP is connected!"));
  Step();
  EXPECT_TRUE(calls.empty());
  // The server still counts one connection, so the second call opened no other socket.
  EXPECT_EQ(server.ConnectionCount(), 1u);
}

}  // namespace
}  // namespace vg::net
