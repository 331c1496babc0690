/*
 * Surrounds each SDK test with a clean process-wide SDK state and gives it the means to move
 * events along. An answer travels in two steps: the fake SDK finishes emitting, then PumpFrame
 * runs a frame and hands the queued events to their handlers. Eval turns a Lua expression into
 * text, so tests can compare script state with plain strings.
 */
#include "SdkTest.h"

#include "core/log/GLog.h"
#include "engine/storage/StoredSettings.h"
#include "platform/sdk/SdkHelper.h"
#include "sdk/SdkServices.h"
#include "sdk/domains/DomainsMgr.h"
#include "sdk/hub/BuglySystem.h"
#include "sdk/hub/VantelEventHub.h"
#include "sdk/login/DeviceLanguageManager.h"
#include "sdk/login/LoginManager.h"
#include "sdk/login/PushMessagingManager.h"

namespace vg::test {

namespace {
void ResetSdkState() { sdk::ResetSdkProcessState(); }
}  // namespace

void SdkTest::SetUp() {
  EngineTest::SetUp();
  sdk::RegisterSdkServices();
  ResetSdkState();
  SetChannel(105);
  core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);  // every line reaches the captured log
}

void SdkTest::TearDown() {
  // Waits first, so that no late answer from the fake lands in state that has just been reset.
  sdk.WaitIdle();
  ResetSdkState();
  SetChannel(0);
  EngineTest::TearDown();
}

void SdkTest::Restart() {
  sdk.WaitIdle();
  ResetSdkState();
  // Saving before the reload keeps values that so far exist only in memory.
  engine::StoredSettings::Save();
  engine::StoredSettings::Reload();
}

void SdkTest::PumpFrame(double dt) {
  Step(dt);
  sdk::VantelEventHub::PumpMainThread();
  // Ticks after the pump, so a domain answer delivered in this frame is already visible to the
  // pull.
  if (sdk::DomainsMgr::initialized()) sdk::DomainsMgr::Instance().Tick();
  if (sdk::LoginManager::initialized() && sdk::LoginManager::Instance().login()) sdk::LoginManager::Instance().OnUpdate();
}

void SdkTest::DeliverSdkAnswers(double dt) {
  sdk.WaitIdle();
  PumpFrame(dt);
}

std::string SdkTest::Eval(scripting::LuaState& lua, const std::string& expression) {
  lua_State* L = lua.L();
  const int top = lua_gettop(L);
  const std::string chunk = "return tostring(" + expression + ")";
  // A syntax error and a runtime error both leave their message on top of the stack, so one branch
  // reports either.
  if (luaL_loadstring(L, chunk.c_str()) != LUA_OK || lua_pcall(L, 0, 1, 0) != LUA_OK) {
    std::string error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "error";
    lua_settop(L, top);
    return "error: " + error;
  }
  std::string result = lua_tostring(L, -1) ? lua_tostring(L, -1) : "nil";
  lua_settop(L, top);
  return result;
}

}  // namespace vg::test
