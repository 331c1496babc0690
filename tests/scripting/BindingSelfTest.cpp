// Runs lua/binding_selftest.lua against a probe class that uses every binding feature.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/log/GLog.h"
#include "engine/threading/MainThread.h"

#include "ScriptingTest.h"
#include "engine/scene/DataObject.h"

namespace vg::test {
namespace {

using scripting::ByteArray;
using scripting::LuaFunction;
using scripting::LuaVarArgs;

enum class ProbeColor : int { Red = 1, Green = 2, Blue = 3 };

class BindingProbe final : public engine::DataObject {
 public:
  static engine::Event<int, std::string_view>& Changed() {
    static engine::Event<int, std::string_view> s_Changed;
    return s_Changed;
  }

  int value = 0;
  const std::string& label() const { return m_Label; }
  void SetLabel(std::string label) { m_Label = std::move(label); }

  void Divide(int a, int b, int& quotient, int& remainder) const {
    if (b == 0) throw std::domain_error("division by zero");
    quotient = a / b;
    remainder = a % b;
  }

 private:
  std::string m_Label;
};

std::string DescribeInt(BindingProbe*, long long v) { return "int:" + std::to_string(v); }
std::string DescribeNumber(BindingProbe*, double v) { return "number:" + std::to_string(static_cast<int>(v * 10)); }
std::string DescribeString(BindingProbe*, const std::string& v) { return "string:" + v; }
std::string DescribeObject(BindingProbe*, BindingProbe* other) { return "object:" + (other ? other->GetName() : std::string("nil")); }
int Doubled(BindingProbe* self) { return self->value * 2; }

engine::Ref<BindingProbe> CreateProbe(const std::string& name) {
  auto probe = engine::Object::Create<BindingProbe>();
  probe->SetName(name);
  return probe;
}
void DestroyProbe(engine::Object* object) { engine::Object::DestroyImmediate(object); }
std::string Join(const std::string& separator, const LuaVarArgs& args) {
  std::string text;
  for (int i = 0; i < args.count; ++i) text += (i ? separator : "") + args.ToString(i);
  return text;
}
int CountArgs(const LuaVarArgs& args) { return args.count; }
ProbeColor NextColor(ProbeColor color) { return static_cast<ProbeColor>(static_cast<int>(color) % 3 + 1); }
ByteArray Reverse(const ByteArray& bytes) { return ByteArray(bytes.rbegin(), bytes.rend()); }
void Fail(const std::string& message) { throw std::runtime_error(message); }
int CallTwice(LuaFunction<int(int)> fn, int x) { return fn(fn(x)); }
std::string CallCatching(LuaFunction<void()> fn) {
  try {
    fn();
  } catch (const scripting::LuaError& error) {
    return std::string("caught: ") + error.what();
  }
  return "no error";
}
void Raise(int v) { BindingProbe::Changed().Invoke(v, "raised"); }
int HandlerCount() { return static_cast<int>(BindingProbe::Changed().Count()); }

struct ProbeTicket {
  int number = 0;
};
std::shared_ptr<ProbeTicket> NewTicket(int number) { return std::make_shared<ProbeTicket>(ProbeTicket{number}); }
std::shared_ptr<ProbeTicket> SameTicket(const std::shared_ptr<ProbeTicket>& ticket) { return ticket; }
int TicketNumber(const std::shared_ptr<ProbeTicket>& ticket) { return ticket->number; }
void SetTicketNumber(const std::shared_ptr<ProbeTicket>& ticket, int number) { ticket->number = number; }
int s_ProbeLevel = 0;
int ProbeLevel() { return s_ProbeLevel; }
void SetProbeLevel(int level) { s_ProbeLevel = level; }
bool ProbeReady() { return true; }

void BindProbe() {
  scripting::BindSharedHandle<ProbeTicket>("ProbeTicket")
      .Property<&TicketNumber, &SetTicketNumber>("number")
      .Method<&SameTicket>("Same")
      .Static<&NewTicket>("New");
  scripting::BindEnum<ProbeColor>("ProbeColor", {{"Red", ProbeColor::Red}, {"Green", ProbeColor::Green},
                                                 {"Blue", ProbeColor::Blue}});
  scripting::BindClass<BindingProbe, engine::Object>("BindingProbe")
      .Field<&BindingProbe::value>("value")
      .Property<&BindingProbe::label, &BindingProbe::SetLabel>("label")
      .Method<&BindingProbe::Divide>("Divide")
      .Method<&DescribeInt, &DescribeNumber, &DescribeString, &DescribeObject>("Describe")
      .Method<&Doubled>("Doubled")
      .Static<&CreateProbe>("Create")
      .Static<&DestroyProbe>("DestroyImmediate")
      .Static<&Join>("Join")
      .Static<&CountArgs>("CountArgs")
      .Static<&NextColor>("NextColor")
      .Static<&Reverse>("Reverse")
      .Static<&Fail>("Fail")
      .Static<&CallTwice>("CallTwice")
      .Static<&CallCatching>("CallCatching")
      .Static<&Raise>("Raise")
      .Static<&HandlerCount>("HandlerCount")
      .StaticProperty<&ProbeLevel, &SetProbeLevel>("level")
      .StaticProperty<&ProbeReady>("ready")
      .StaticEvent<&BindingProbe::Changed>("Changed");
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class BindingSelfTest : public ScriptingTest {
 protected:
  void SetUp() override {
    ScriptingTest::SetUp();
    BindProbe();
  }
};

TEST_F(BindingSelfTest, EveryFeatureBehavesAsTheScriptExpects) {
  scripting::LuaState lua;
  const auto script = std::filesystem::path(__FILE__).parent_path() / "lua" / "binding_selftest.lua";
  const std::string source = ReadFile(script);
  ASSERT_FALSE(source.empty()) << script;
  std::vector<scripting::LuaRef> results = lua.DoString(source, "@binding_selftest.lua");
  ASSERT_EQ(results.size(), 1u);
  results[0].Push(lua.L());
  const std::string failures = lua_tostring(lua.L(), -1);
  lua_pop(lua.L(), 1);
  EXPECT_EQ(failures, "") << failures;
  EXPECT_EQ(lua_gettop(lua.L()), 0);
}

TEST_F(BindingSelfTest, ClosingTheStateRemovesItsEventHandlersAndDisarmsCallables) {
  LuaFunction<int(int)> kept;
  {
    scripting::LuaState lua;
    lua.DoString("BindingProbe.Changed:Add(function() end) function inc(x) return x + 1 end", "setup");
    ASSERT_EQ(BindingProbe::Changed().Count(), 1u);
    kept = *lua.Global().Get<LuaFunction<int(int)>>("inc");
    EXPECT_EQ(kept(1), 2);
  }
  EXPECT_EQ(BindingProbe::Changed().Count(), 0u);
  EXPECT_FALSE(kept.IsValid());
  EXPECT_EQ(kept(1), 0);  // harmless after the state closed
}

TEST_F(BindingSelfTest, AnEventRaisedOffTheMainThreadReachesLuaOnTheNextFrame) {
  engine::SetMainThread();
  scripting::LuaState lua;
  lua.DoString("seen = {} BindingProbe.Changed:Add(function(v, s) seen[#seen + 1] = v .. s end)", "setup");
  std::thread([] { BindingProbe::Changed().Invoke(7, "late"); }).join();
  EXPECT_EQ(Eval(lua, "#seen"), "0");
  Step();
  EXPECT_EQ(Eval(lua, "seen[1]"), "7late");
}

TEST_F(BindingSelfTest, AGLogLineFromAnotherThreadReachesLuaListenersOnTheNextFrame) {
  engine::SetMainThread();
  scripting::LuaState lua;
  lua.DoString("seen = {} GLog.OnLogEmitted:Add(function(level, line) seen[#seen + 1] = line end)", "setup");
  std::thread([] { core::GLog::Error("from the worker"); }).join();
  EXPECT_EQ(Eval(lua, "#seen"), "0");
  Step();
  EXPECT_EQ(Eval(lua, "seen[1]"), "from the worker");
}

TEST_F(BindingSelfTest, TenThousandCallbackCyclesLeaveTheHeapAtItsBaseline) {
  scripting::LuaState lua;
  lua.DoString("function f(x) return x end function g() end", "setup");
  lua.FullGc();
  const double baseline = lua.MemoryKB();
  for (int i = 0; i < 10000; ++i) {
    LuaFunction<int(int)> fn = *lua.Global().Get<LuaFunction<int(int)>>("f");
    ASSERT_EQ(fn(i), i);
    lua.DoString("local h = function() end BindingProbe.Changed:Add(h) BindingProbe.Changed:Remove(h)", "cycle");
  }
  lua.Tick();
  lua.FullGc();
  EXPECT_EQ(BindingProbe::Changed().Count(), 0u);
  EXPECT_LE(lua.MemoryKB(), baseline + 1.0);
}

// Handlers stored from a coroutine must not keep the coroutine: it may be suspended or collected
// when the event is raised.
TEST_F(BindingSelfTest, HandlersAddedInsideCoroutinesRunOnTheMainThread) {
  scripting::LuaState lua;
  lua.DoString(R"(
    seen = {}
    local function handler(tag)
      return function(v)
        local _, isMain = coroutine.running()
        seen[#seen + 1] = tag .. v .. (isMain and ":main" or ":coroutine")
      end
    end
    suspended = coroutine.create(function()
      BindingProbe.Changed:Add(handler("suspended"))
      coroutine.yield()
    end)
    coroutine.resume(suspended)
    coroutine.wrap(function() BindingProbe.Changed:Add(handler("finished")) end)()
    kept = { fn = nil }
    coroutine.wrap(function() kept.fn = function() return select(2, coroutine.running()) end end)()
  )", "setup");
  lua.FullGc();
  lua.FullGc();
  Raise(1);
  lua.FullGc();
  Raise(2);
  EXPECT_EQ(Eval(lua, "table.concat(seen, ' ')"),
            "suspended1:main finished1:main suspended2:main finished2:main");
  auto kept = lua.Global().GetPath<LuaFunction<bool()>>("kept.fn");
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->Ref().State(), lua.L());
  EXPECT_TRUE((*kept)());
  EXPECT_EQ(Eval(lua, "coroutine.status(suspended)"), "suspended");
  EXPECT_EQ(lua_gettop(lua.L()), 0);
}

TEST_F(BindingSelfTest, SharedHandlesAndStaticPropertiesUseTheOneClassBuilder) {
  scripting::LuaState lua;
  s_ProbeLevel = 0;
  lua.DoString(R"(
    t = ProbeTicket.New(3)
    first = t.number
    t.number = 5
    same = t:Same() == t and t ~= ProbeTicket.New(5)
    text = tostring(t):match("^ProbeTicket: ") ~= nil
    okObject, errObject = pcall(BindingProbe.Describe, t, 1)
    okTicket, errTicket = pcall(t.Same, {})
    BindingProbe.level = 4
    level, ready = BindingProbe.level, BindingProbe.ready
    okReadOnly, errReadOnly = pcall(function() BindingProbe.ready = false end)
    BindingProbe.scriptField = "kept"
  )", "handles");
  EXPECT_EQ(Eval(lua, "first"), "3");
  EXPECT_EQ(Eval(lua, "t.number"), "5");
  EXPECT_EQ(Eval(lua, "same"), "true");
  EXPECT_EQ(Eval(lua, "text"), "true");
  EXPECT_EQ(Eval(lua, "okObject"), "false");
  EXPECT_EQ(Eval(lua, "errTicket:match('bad argument #1 %(ProbeTicket expected') ~= nil"), "true");
  EXPECT_EQ(s_ProbeLevel, 4);
  EXPECT_EQ(Eval(lua, "level"), "4");
  EXPECT_EQ(Eval(lua, "ready"), "true");
  EXPECT_EQ(Eval(lua, "BindingProbe.scriptField"), "kept");
  EXPECT_EQ(Eval(lua, "okReadOnly"), "false");
  EXPECT_EQ(Eval(lua, "errReadOnly:match('BindingProbe.ready is read%-only') ~= nil"), "true");
  EXPECT_EQ(Eval(lua, "BindingProbe.ready"), "true");
  EXPECT_EQ(Eval(lua, "type(ProbeTicket.New)"), "function");
}

int LeavesAnExtraValue(lua_State* L) {
  lua_pushinteger(L, 1);
  lua_pushinteger(L, 2);
  return 1;
}
int ThrowsWithTemporaries(lua_State* L) {
  lua_pushinteger(L, 1);
  std::string owned(200, 'x');
  throw std::runtime_error("broken " + owned.substr(0, 3));
}
int GuardedExtra(lua_State* L) { return scripting::GuardedLuaCall(L, "probe.extra", &LeavesAnExtraValue); }
int GuardedThrow(lua_State* L) { return scripting::GuardedLuaCall(L, "probe.throw", &ThrowsWithTemporaries); }

TEST_F(BindingSelfTest, TheFunnelRefusesAnUnbalancedStackAndRaisesExceptionsAsLuaErrors) {
  scripting::LuaState lua;
  lua_register(lua.L(), "extra", &GuardedExtra);
  lua_register(lua.L(), "throws", &GuardedThrow);
  lua.DoString(R"(
    ok1, e1 = pcall(extra, "arg")
    ok2, e2 = pcall(throws)
  )", "funnel");
  EXPECT_EQ(Eval(lua, "ok1"), "false");
  EXPECT_EQ(Eval(lua, "e1"), "probe.extra: stack unbalanced: 2 values left for 1 results");
  EXPECT_EQ(Eval(lua, "ok2"), "false");
  EXPECT_EQ(Eval(lua, "e2"), "probe.throw: broken xxx");
  EXPECT_EQ(lua_gettop(lua.L()), 0);
}

TEST_F(BindingSelfTest, AStackGuardReportsAndRepairsALeakInEveryBuild) {
  scripting::LuaState lua;
  {
    scripting::StackGuard guard(lua.L(), 0, "leaky binding");
    lua_pushinteger(lua.L(), 3);
  }
  EXPECT_EQ(lua_gettop(lua.L()), 0);
  EXPECT_EQ(logs->Count("Lua stack unbalanced in leaky binding"), 1);
}

}  // namespace
}  // namespace vg::test
