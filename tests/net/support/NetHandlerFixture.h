#pragma once
// The connection handler on a fresh engine runtime with a fake clock, a loopback game server and
// a record of every script event, as text:
//   "connect(0)", "disconnect(1)", "panel(1,0)", "proto(code,serial,cmd,size)"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "core/log/GLog.h"
#include "net/NetHandler.h"
#include "net/ping/ProtocolPingTracker.h"
#include "net/support/TestGameServer.h"
#include "support/EngineTest.h"

namespace vg::test {

class NetHandlerFixture : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    net::ProtocolPingTracker::Destroy();
    core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);
    net = &net::NetHandler::Instance();
    net->OnConnect_Lua.Add([this](bool re) { calls.push_back(Text("connect", re)); });
    net->OnDisconnect_Lua.Add([this](bool gaveUp) { calls.push_back(Text("disconnect", gaveUp)); });
    net->SetShowWaitingPanel_Lua.Add([this](bool show, bool late) {
      calls.push_back("panel(" + std::to_string(show) + "," + std::to_string(late) + ")");
    });
    net->OnReceiveProto_Lua.Add([this](std::int16_t code, std::uint16_t serial, std::int16_t cmd,
                                       const std::vector<std::uint8_t>& body) {
      calls.push_back("proto(" + std::to_string(code) + "," + std::to_string(serial) + "," +
                      std::to_string(cmd) + "," + std::to_string(body.size()) + ")");
      bodies.push_back(body);
    });
  }

  void TearDown() override {
    net::NetHandler::UnInitialize();
    net::ProtocolPingTracker::Destroy();
    EngineTest::TearDown();
  }

  static std::string Text(const char* name, bool flag) {
    return std::string(name) + "(" + std::to_string(flag) + ")";
  }

  // Waits (bounded) until the client holds an event that arrived over the socket, then runs one
  // frame, which delivers it.
  void StepWhenDelivered(double dt = kFrame) {
    ASSERT_NE(net->GetClient(), nullptr);
    ASSERT_TRUE(net->GetClient()->WaitForEvents(1, TestGameServer::kWait)) << "no socket event";
    Step(dt);
  }

  void ConnectToServer() {
    net->Connect("127.0.0.1", server.port());
    StepWhenDelivered();
    ASSERT_TRUE(server.WaitForConnections(1));
    ASSERT_EQ(calls, std::vector<std::string>{"connect(0)"});
    calls.clear();
  }

  int LogCount(std::string_view text) const { return logs->Count(text); }

  TestGameServer server;
  net::NetHandler* net = nullptr;
  std::vector<std::string> calls;
  std::vector<std::vector<std::uint8_t>> bodies;
};

}  // namespace vg::test
