// LuaEventTriggerV2 from the scripts: entries with Lua functions receive the event data that the
// event system delivers; the data handle dies with its delivery.
#include "scripting/ScriptingTest.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/ExecuteEvents.h"
#include "scripting/ui/LuaEventTriggerV2.h"

namespace vg::test {
namespace {

namespace ee = engine::ExecuteEvents;
using engine::Scenode;
using scripting::LuaEventTriggerV2;

// Publishes the trigger as a Lua global, so that a script adds the entries and C++ sends the
// click. The fixture holds the node, and with it the trigger, for the whole test.
class LuaEventTriggerV2LuaTest : public ScriptingTest {
 protected:
  void SetUp() override {
    ScriptingTest::SetUp();
    WriteScript("main", "");
    StartSystem();
    node = Scenode::Create("Button");
    trigger = node->AddComponent<LuaEventTriggerV2>();
    lua().Global().Set("trigger", trigger);
  }
  // Valid only once StartSystem has run, because the environment is dereferenced without a check.
  scripting::LuaState& lua() { return *system->luaEnv(); }
  std::string Run(const std::string& expression) { return Eval(lua(), expression); }
  void Click(int clickCount = 1) {
    // The data exist only until this function returns, which ends the life of any handle that a
    // script kept. The event goes straight to the node without a hit test, so the position is just
    // a value for the script to read.
    engine::PointerEventData data;
    data.clickCount = clickCount;
    data.position = {12, 34};
    data.pointerPress = node.Get();
    ee::Execute<engine::IPointerClickHandler>(node.Get(), data, ee::pointerClickHandler);
    // If the callback throws, this line is skipped and the flag keeps its earlier value.
    lastUsed = data.used();
  }
  engine::Ref<Scenode> node;
  LuaEventTriggerV2* trigger = nullptr;
  bool lastUsed = false;
};

TEST_F(LuaEventTriggerV2LuaTest, AClickThroughTheEventSystemReachesTheLuaFunction) {
  lua().DoString(R"lua(
    clicks = {}
    trigger:AddEntry(LuaEventTriggerType.PointerClick, function(data)
      clicks[#clicks + 1] = string.format("%d@%g,%g:%s", data.clickCount, data.position.x,
                                          data.position.y, data.pointerPress.name)
      data:Use()
    end)
  )lua", "test");
  Click(1);
  Click(2);
  EXPECT_EQ(Run("table.concat(clicks, ';')"), "1@12,34:Button;2@12,34:Button");
  // The script's data:Use() shows up on the C++ object, so Lua worked on the event itself and not
  // on a copy.
  EXPECT_TRUE(lastUsed);
}

TEST_F(LuaEventTriggerV2LuaTest, RemoveAllListenersThenAddEntryReplacesTheCallback) {
  // The plain number 4 means the same as LuaEventTriggerType.PointerClick. Both functions are
  // stored, but only the first answers the click.
  lua().DoString(R"lua(
    log = {}
    trigger:AddEntry(4, function() log[#log + 1] = "first" end)
    trigger:AddEntry(4, function() log[#log + 1] = "second" end)
  )lua", "test");
  Click();
  lua().DoString("trigger:RemoveAllListeners() trigger:AddEntry(4, function() log[#log + 1] = 'new' end)", "test");
  Click();
  EXPECT_EQ(Run("table.concat(log, ';')"), "first;new");
}

TEST_F(LuaEventTriggerV2LuaTest, AnEntryWithoutFunctionClaimsTheEventAndBadIdsAreLogged) {
  // The nil function still makes an entry, while id 21 is refused, so exactly one of the two calls
  // adds to the list.
  lua().DoString("trigger:AddEntry(LuaEventTriggerType.PointerClick, nil) trigger:AddEntry(21, print)", "test");
  ASSERT_EQ(trigger->Triggers().size(), 1u);
  EXPECT_FALSE(trigger->CanIgnore<engine::IPointerClickHandler>());
  Click();  // nothing to call
  EXPECT_EQ(logs->Count("Invalid enum value 21"), 1);
}

TEST_F(LuaEventTriggerV2LuaTest, ALuaErrorTravelsBackToTheDispatcher) {
  lua().DoString("trigger:AddEntry(4, function() error('handler broke') end)", "test");
  // The error has to cross the trigger and the dispatcher as a C++ exception. FAIL leaves the test
  // at once if Click returns normally.
  try {
    Click();
    FAIL() << "the Lua error did not reach the caller";
  } catch (const scripting::LuaError& error) {
    EXPECT_NE(std::string(error.what()).find("handler broke"), std::string::npos);
  }
  // The failed call must not leave its function or error message on the Lua stack, where leftovers
  // would pile up with every error.
  EXPECT_EQ(lua_gettop(lua().L()), 0);
}

TEST_F(LuaEventTriggerV2LuaTest, EventDataKeptPastItsDeliveryRefusesAccess) {
  // The global keeps the handle past the click. Reading it later has to raise an error, since the
  // data it stood for were on the stack of Click.
  lua().DoString("trigger:AddEntry(4, function(data) kept = data end)", "test");
  Click();
  lua().DoString("ok, err = pcall(function() return kept.clickCount end)", "test");
  EXPECT_EQ(Run("ok"), "false");
  EXPECT_NE(Run("err").find("no longer valid"), std::string::npos) << Run("err");
}

TEST_F(LuaEventTriggerV2LuaTest, AScriptRaisesAHandlerByHandWithTheDataItReceived) {
  auto other = Scenode::Create("Other");
  auto* second = other->AddComponent<LuaEventTriggerV2>();
  lua().Global().Set("second", second);
  // The second trigger runs inside the first one's callback, while the handle is still valid, so
  // the click count 3 arrives unchanged.
  lua().DoString(R"lua(
    trigger:AddEntry(4, function(data) second:OnPointerClick(data) end)
    second:AddEntry(4, function(data) forwarded = data.clickCount end)
  )lua", "test");
  Click(3);
  EXPECT_EQ(Run("forwarded"), "3");
  // Data of the wrong kind for the handler is refused.
  lua().DoString(R"lua(
    trigger:RemoveAllListeners()
    trigger:AddEntry(4, function(data) ok, err = pcall(second.OnMove, second, data) end)
  )lua", "test");
  // The handler for moves expects axis data but is given pointer data. The script's own pcall
  // catches the refusal, so Click returns normally and the message can be read from err.
  Click();
  EXPECT_EQ(Run("ok"), "false");
  EXPECT_NE(Run("err").find("Invalid type of event data"), std::string::npos) << Run("err");
}

}  // namespace
}  // namespace vg::test
