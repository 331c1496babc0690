// Messages into Lua: one cached "Event.dispatch" binding per runtime and argument combination.
#include <cstdio>
#include <functional>
#include <optional>

#include "ScriptingTest.h"
#include "engine/scene/Scenode.h"
#include "scripting/lua/LuaManager.h"

namespace vg::test {
namespace {

using scripting::LuaDispatchAction;
using scripting::LuaManager;

// Each message becomes one comma-joined text, with converted arguments spelled so that their Lua
// type shows: a table as x/y/z, a userdata as "obj:" and its name. table.pack keeps the argument
// count in n, so a nil argument would be recorded too instead of ending the loop. The function
// looks up the global received at each call, which lets a test empty the record by assigning a new
// table.
constexpr const char* kRecordingDispatch = R"(
received = {}
Event = { dispatch = function(message, ...)
  local parts = { message }
  local args = table.pack(...)
  for i = 1, args.n do
    local v = args[i]
    if type(v) == "table" then v = v.x .. "/" .. v.y .. "/" .. v.z
    elseif type(v) == "userdata" then v = "obj:" .. v.name end
    parts[#parts + 1] = tostring(v)
  end
  received[#received + 1] = table.concat(parts, ",")
end }
)";

class LuaDispatchTest : public ScriptingTest {
 protected:
  // Reads the state of the fixture's own system, even while another runtime is current.
  std::string Received() { return Eval(*system->luaEnv(), "table.concat(received, ';')"); }
};

// StartSystem is deliberately not called: dropping a message before the scripts exist is normal
// and must leave no log line, with or without an argument.
TEST_F(LuaDispatchTest, WithoutACurrentSystemNothingHappensAndNothingIsLogged) {
  LuaManager::DispatchMessage("ON_FOCUS_GAME", true);
  LuaManager::DispatchMessage("ON_EXIT_GAME");
  EXPECT_TRUE(logs->Lines().empty());
}

TEST_F(LuaDispatchTest, EachArgumentCombinationArrivesConverted) {
  WriteScript("main", kRecordingDispatch);
  StartSystem();
  engine::Ref<engine::Scenode> node = engine::Scenode::Create("Panel");
  engine::Ref<engine::Scenode> other = engine::Scenode::Create("Other");
  struct Case {
    const char* what;
    std::function<void()> send;
    const char* expected;
  };
  // The texts also pin the number kind: the int 42 arrives as a Lua integer and prints "42", while
  // the vector's components are floats and print "1.0". The three-object case calls the system
  // directly, the others go through LuaManager. The sends run later, in the loop below, so the
  // lambdas capturing node and other by reference rely on both outliving it.
  const Case cases[] = {
      {"none", [] { LuaManager::DispatchMessage("M0"); }, "M0"},
      {"bool", [] { LuaManager::DispatchMessage("MB", false); }, "MB,false"},
      {"int", [] { LuaManager::DispatchMessage("MI", 42); }, "MI,42"},
      {"float", [] { LuaManager::DispatchMessage("MF", 0.5f); }, "MF,0.5"},
      {"string", [] { LuaManager::DispatchMessage("MS", std::string("text")); }, "MS,text"},
      {"vector", [] { LuaManager::DispatchMessage("MV", engine::Vector3(1, 2, 3)); }, "MV,1.0/2.0/3.0"},
      {"object", [&] { LuaManager::DispatchMessage("MO", node.Get()); }, "MO,obj:Panel"},
      {"int, bool", [] { LuaManager::DispatchMessage("MIB", 1, true); }, "MIB,1,true"},
      {"int, float", [] { LuaManager::DispatchMessage("MIF", 2, 1.5f); }, "MIF,2,1.5"},
      {"int, object", [&] { LuaManager::DispatchMessage("MIO", 3, node.Get()); }, "MIO,3,obj:Panel"},
      {"object, object", [&] { LuaManager::DispatchMessage("MOO", node.Get(), other.Get()); }, "MOO,obj:Panel,obj:Other"},
      {"three objects", [&] { system->DispatchMessage("M3", node.Get(), other.Get(), node.Get()); },
       "M3,obj:Panel,obj:Other,obj:Panel"},
  };
  for (const Case& c : cases) {
    // Without this reset each case would also see the texts of those before it.
    system->luaEnv()->DoString("received = {}", "reset");
    c.send();
    EXPECT_EQ(Received(), c.expected) << c.what;
  }
}

// A C string goes through Lua's cache of C strings, which is keyed by address: a buffer reused
// for another name, and a view that ends before the text's terminator, must still arrive as
// their own text.
TEST_F(LuaDispatchTest, TheNameArrivesAsItsOwnTextWhateverFormItComesIn) {
  WriteScript("main", kRecordingDispatch);
  StartSystem();
  // The same address holds two names in turn. A lookup trusting the address alone would deliver
  // "ON_FIRST" a second time.
  char buffer[16] = "ON_FIRST";
  LuaManager::DispatchMessage(buffer);
  std::snprintf(buffer, sizeof buffer, "ON_SECOND");
  LuaManager::DispatchMessage(buffer, 1);
  // The seven characters "ON_VIEW" are followed by "_AND_MORE" and not by a terminator, so the
  // length has to travel with the view.
  const std::string_view longer = "ON_VIEW_AND_MORE";
  LuaManager::DispatchMessage(longer.substr(0, 7));
  LuaManager::DispatchMessage(std::string("ON_STRING"), 2);
  // Sent twice from a literal, where a repeated address does mean the same text.
  LuaManager::DispatchMessage("ON_LITERAL");
  LuaManager::DispatchMessage("ON_LITERAL");
  EXPECT_EQ(Received(), "ON_FIRST;ON_SECOND,1;ON_VIEW;ON_STRING,2;ON_LITERAL;ON_LITERAL");
}

TEST_F(LuaDispatchTest, OneBindingPerCombinationIsMadeAtItsFirstMessageAndReused) {
  WriteScript("main", kRecordingDispatch);
  StartSystem();
  LuaManager::DispatchMessage("A", 1);
  LuaManager::DispatchMessage("B", std::string("x"));
  LuaManager::DispatchMessage("C", 2);
  // A and C both carry an int and share one binding; B's string needs a second. The message name
  // is no part of the combination.
  EXPECT_EQ(system->DispatchCount(), 2u);
  EXPECT_EQ(Received(), "A,1;B,x;C,2");
}

TEST_F(LuaDispatchTest, ACombinationWhoseFirstMessageFoundNoDispatchStaysSilent) {
  // The script defines received but no Event, so the int combination's first lookup finds nothing.
  WriteScript("main", "received = {}");
  StartSystem();
  LuaManager::DispatchMessage("EARLY", 1);
  system->luaEnv()->DoString(kRecordingDispatch, "late");
  // The failed lookup is remembered for int, so this message is dropped although dispatch exists
  // by now. The string combination is looked up for the first time after that and finds it.
  LuaManager::DispatchMessage("LATER", 2);
  LuaManager::DispatchMessage("TEXT", std::string("arrives"));
  EXPECT_EQ(Received(), "TEXT,arrives");
  EXPECT_TRUE(logs->Messages(engine::LogType::Exception).empty());
}

TEST_F(LuaDispatchTest, ALuaErrorIsLoggedOnceAndTheNextMessageIsDelivered) {
  // The wrapper raises the error before calling the recorder, so "BAD" leaves no record. BAD and
  // GOOD both travel without arguments and so share a binding: an error must not spoil it for the
  // next message.
  WriteScript("main", std::string(kRecordingDispatch) + R"(
local record = Event.dispatch
Event.dispatch = function(message, ...)
  if message == "BAD" then error("dispatch failed") end
  record(message, ...)
end)");
  StartSystem();
  LuaManager::DispatchMessage("BAD");
  LuaManager::DispatchMessage("GOOD");
  const auto exceptions = logs->Messages(engine::LogType::Exception);
  ASSERT_EQ(exceptions.size(), 1u);
  EXPECT_NE(exceptions[0].find("dispatch failed"), std::string::npos);
  EXPECT_EQ(Received(), "GOOD");
}

TEST_F(LuaDispatchTest, ACurrentSystemWithoutRuntimeLogsTheFailureAndDropsTheMessage) {
  // This system is created but never started, so it has no Lua runtime, and it has to be made
  // current by hand.
  system = engine::Object::Create<scripting::LuaSystem>();
  LuaManager::SetLuaSystem(system.Get());
  LuaManager::DispatchMessage("LOST", 1);
  EXPECT_EQ(logs->Messages(engine::LogType::Error).size(), 1u);
  // The failed attempt must not leave a cache entry for a runtime that never came up.
  EXPECT_EQ(LuaDispatchAction<int>::CachedRuntimeCount(), 0u);
}

TEST_F(LuaDispatchTest, TeardownLeavesNoCacheEntryForTheOldRuntime) {
  WriteScript("main", kRecordingDispatch);
  StartSystem();
  LuaManager::DispatchMessage("X", 1);
  // This uses a second combination, because each combination keeps its own cache and teardown has
  // to clear them all.
  LuaManager::DispatchMessage("Y", true, 2.0f);
  ASSERT_EQ(LuaDispatchAction<int>::CachedRuntimeCount(), 1u);
  engine::Object::DestroyImmediate(system.Get());
  EXPECT_EQ(LuaDispatchAction<int>::CachedRuntimeCount(), 0u);
  // The extra parentheses keep the comma between the template arguments from splitting the macro's
  // argument.
  EXPECT_EQ((LuaDispatchAction<bool, float>::CachedRuntimeCount()), 0u);
  EXPECT_EQ(LuaManager::CurrentLuaSystem(), nullptr);
}

// The current system is remembered for its runtime: a runtime made later, even in the memory of
// one that was destroyed, starts without one, and each runtime's messages reach its own system.
TEST_F(LuaDispatchTest, MessagesReachTheSystemOfTheCurrentRuntimeOnly) {
  WriteScript("main", kRecordingDispatch);
  StartSystem();
  LuaManager::DispatchMessage("FIRST", 1);
  // Creating a runtime makes it the current one, so "LOST" finds no current system although the
  // first runtime still has its own.
  std::optional<engine::Runtime> other;
  other.emplace();
  LuaManager::DispatchMessage("LOST", 2);
  auto second = engine::Object::Create<scripting::LuaSystem>();
  second->OnStart();
  LuaManager::DispatchMessage("SECOND", 3);
  EXPECT_EQ(Eval(*second->luaEnv(), "table.concat(received, ';')"), "SECOND,3");
  other.reset();
  // An optional builds its value in its own storage, which is what guarantees the same address. A
  // system remembered by address alone would come back to life here.
  other.emplace();  // the same address as the runtime just destroyed
  EXPECT_EQ(LuaManager::CurrentLuaSystem(), nullptr);
  LuaManager::DispatchMessage("NOWHERE", 4);
  other.reset();
  // With the other runtime gone, the first is current again together with its system; "LOST",
  // "SECOND" and "NOWHERE" never reached it.
  LuaManager::DispatchMessage("BACK", 5);
  EXPECT_EQ(Received(), "FIRST,1;BACK,5");
}

}  // namespace
}  // namespace vg::test
