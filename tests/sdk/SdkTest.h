#pragma once
// Fixture for the SDK area: the engine fixture, the SDK area registered, a fake publisher SDK,
// a fake analytics SDK, the build's channel chosen per test, and every process-wide SDK state
// reset around each test.

#include <string>

#include "core/config/BuiltinConfig.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "platform/sdk/FakeVantelSdk.h"
#include "scripting/binding/Lua.h"
#include "support/EngineTest.h"

namespace vg::test {

class SdkTest : public EngineTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The build's channel id; the facades created after this see it.
  static void SetChannel(int channelId) { core::BuiltinConfig::Instance().m_Channel = channelId; }
  // Forgets the facades and the hub, as a new run of the process would (stored settings stay,
  // and are read again from their file).
  void Restart();
  // Lets the fake SDK deliver what it has queued, then runs one frame that pumps the hub.
  void DeliverSdkAnswers(double dt = kFrame);
  // The hub pump and the root-pull tick of the publisher start-up system, after one frame.
  void PumpFrame(double dt = kFrame);

  static std::string Eval(scripting::LuaState& lua, const std::string& expression);

  platform::FakeAnalyticsSdk analytics;
  platform::FakeVantelSdk sdk;
};

}  // namespace vg::test
