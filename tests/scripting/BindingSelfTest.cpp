// Runs lua/binding_selftest.lua against a probe class that uses every binding feature.
#include <filesystem>
#include <functional>
#include <fstream>
#include <set>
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

// The values start at 1 and have no gaps, which NextColor relies on to wrap around.
enum class ProbeColor : int { Red = 1, Green = 2, Blue = 3 };

// An engine object, so it has a name, an instance id and a destroyed state that scripts can run
// into. It offers a plain field, a getter and setter pair, out parameters and a static event for
// the binding to wrap.
class BindingProbe final : public engine::DataObject {
 public:
  // One event for the whole process, made at first use. It outlives every Lua state, so a state
  // that closes has to take its handlers out again.
  static engine::Event<int, std::string_view>& Changed() {
    static engine::Event<int, std::string_view> s_Changed;
    return s_Changed;
  }

  int value = 0;
  const std::string& label() const { return m_Label; }
  void SetLabel(std::string label) { m_Label = std::move(label); }

  // The one member function in the overload set Pick; the others are free functions that take the
  // probe as their first parameter.
  std::string PickFlag(bool flag) const { return flag ? "flag:true" : "flag:false"; }

  void Divide(int a, int b, int& quotient, int& remainder) const {
    // Checked before the division, which is undefined for zero in C++. Scripts see the exception
    // as "BindingProbe.Divide: division by zero".
    if (b == 0) throw std::domain_error("division by zero");
    quotient = a / b;
    remainder = a % b;
  }

 private:
  std::string m_Label;
};

// The Describe functions are bound as methods although they are free functions: the first
// parameter stands for self. Each puts its kind in front of the value, so the answer tells which
// overload was chosen.
std::string DescribeInt(BindingProbe*, long long v) { return "int:" + std::to_string(v); }
// Shows one decimal without depending on how floats are printed: 2.5 gives "number:25".
std::string DescribeNumber(BindingProbe*, double v) { return "number:" + std::to_string(static_cast<int>(v * 10)); }
std::string DescribeString(BindingProbe*, const std::string& v) { return "string:" + v; }
std::string DescribeObject(BindingProbe*, BindingProbe* other) { return "object:" + (other ? other->GetName() : std::string("nil")); }
int Doubled(BindingProbe* self) { return self->value * 2; }

engine::Ref<BindingProbe> CreateProbe(const std::string& name) {
  auto probe = engine::Object::Create<BindingProbe>();
  probe->SetName(name);
  return probe;
}
// Destroys the object at once, while a script may still hold it. That is how the tests get a
// handle to a destroyed object.
void DestroyProbe(engine::Object* object) { engine::Object::DestroyImmediate(object); }
// The separator goes in front of each argument but the first, so no arguments give an empty
// string.
std::string Join(const std::string& separator, const LuaVarArgs& args) {
  std::string text;
  for (int i = 0; i < args.count; ++i) text += (i ? separator : "") + args.ToString(i);
  return text;
}
int CountArgs(const LuaVarArgs& args) { return args.count; }
// Goes to the next colour and wraps: Red is 1 % 3 + 1 = 2, Green, and Blue is 3 % 3 + 1 = 1, Red.
ProbeColor NextColor(ProbeColor color) { return static_cast<ProbeColor>(static_cast<int>(color) % 3 + 1); }
ByteArray Reverse(const ByteArray& bytes) { return ByteArray(bytes.rbegin(), bytes.rend()); }
void Fail(const std::string& message) { throw std::runtime_error(message); }
int CallTwice(LuaFunction<int(int)> fn, int x) { return fn(fn(x)); }
// Lets a script's error pass through C++ as an exception and end there: the calling script gets
// the message as an ordinary result.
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

// Not an engine object: it has no name or id and lives as long as a shared_ptr to it does.
struct ProbeTicket {
  int number = 0;
  std::vector<std::string> tags;
};
std::shared_ptr<ProbeTicket> NewTicket(int number) { return std::make_shared<ProbeTicket>(ProbeTicket{number}); }
// Hands the same pointer back, so a script can check that one ticket pushed twice compares as
// equal.
std::shared_ptr<ProbeTicket> SameTicket(const std::shared_ptr<ProbeTicket>& ticket) { return ticket; }
int TicketNumber(const std::shared_ptr<ProbeTicket>& ticket) { return ticket->number; }
void SetTicketNumber(const std::shared_ptr<ProbeTicket>& ticket, int number) { ticket->number = number; }
// Plain variables stand behind the static properties. They keep their values from one test to the
// next, so each test sets what it needs before reading.
int s_ProbeLevel = 0;
int ProbeLevel() { return s_ProbeLevel; }
void SetProbeLevel(int level) { s_ProbeLevel = level; }
bool ProbeReady() { return true; }
std::vector<std::string> Reversed(std::vector<std::string> list) { return {list.rbegin(), list.rend()}; }
std::set<std::string> s_ProbeSet;
std::set<std::string> ProbeSet() { return s_ProbeSet; }
void SetProbeSet(std::set<std::string> set) { s_ProbeSet = std::move(set); }
// Holds a value that belongs to a Lua state but is kept outside it. The test that uses it sets it
// back to nil before its state closes.
core::ScriptValue s_ProbeHeld;
core::ScriptValue ProbeHeld() { return s_ProbeHeld; }
void SetProbeHeld(core::ScriptValue value) { s_ProbeHeld = std::move(value); }

// An overload set over every kind of argument; each overload answers with its kind.
class OtherProbe final : public engine::DataObject {};
engine::Ref<OtherProbe> CreateOther() { return engine::Object::Create<OtherProbe>(); }
std::string Name(const engine::Object* object) { return object ? object->GetName() : std::string("nil"); }
std::string PickInt(BindingProbe*, int) { return "int"; }
std::string PickNumber(BindingProbe*, double) { return "number"; }
std::string PickText(BindingProbe*, std::string_view text) { return "string:" + std::string(text); }
// Takes two probes in one call, which shows whether each position gets its own object. The answer
// names both in order, so a mix-up would read "pair:a,a".
std::string PickProbePair(BindingProbe*, BindingProbe* a, BindingProbe* b) { return "pair:" + Name(a) + "," + Name(b); }
// The number is optional. A single probe therefore passes over the pair form, which needs two, and
// ends here with or without a count.
std::string PickProbe(BindingProbe*, BindingProbe* a, scripting::Opt<int> n) {
  return "probe:" + Name(a) + (n.value ? "," + std::to_string(*n.value) : "");
}
std::string PickTicket(BindingProbe*, const std::shared_ptr<ProbeTicket>&) { return "ticket"; }
std::string PickVector(BindingProbe*, engine::Vector3 v) { return "vector:" + std::to_string(static_cast<int>(v.x)); }

// Bound functions that break the rules of a call: they leave the stack unbalanced or throw
// something that is no std::exception.
void LeaveAValue(lua_State* L) { lua_pushinteger(L, 1); }
// Needs at least one argument to pop. Called with two, the stack goes from 2 to 1 and back to 2
// with the result, so measured from the arguments there are 0 values for 1 result.
int TakeAnArgument(lua_State* L) {
  lua_pop(L, 1);
  return 7;
}
void ThrowAnInt() { throw 42; }

// Has to run before a test makes its Lua state, so that the classes are there when the state is
// set up.
void BindProbe() {
  // Tickets are bound as shared handles, while the engine objects below go through BindClass with
  // engine::Object as their base. Both accept the same kinds of member.
  scripting::BindSharedHandle<ProbeTicket>("ProbeTicket")
      .Property<&TicketNumber, &SetTicketNumber>("number")
      .Field<&ProbeTicket::tags>("tags")
      .Method<&SameTicket>("Same")
      .Static<&NewTicket>("New");
  scripting::BindEnum<ProbeColor>("ProbeColor", {{"Red", ProbeColor::Red}, {"Green", ProbeColor::Green},
                                                 {"Blue", ProbeColor::Blue}});
  // In a list of overloads the order matters, since the first that fits is taken. Pick puts int
  // before number, so 3 goes to int and only a number with a fraction gets as far as number. A
  // StaticProperty with a getter alone, such as ready, is read-only.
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
      .Static<&LeaveAValue>("LeaveAValue")
      .Static<&TakeAnArgument>("TakeAnArgument")
      .Static<&ThrowAnInt>("ThrowAnInt")
      .Static<&CallTwice>("CallTwice")
      .Static<&CallCatching>("CallCatching")
      .Static<&Raise>("Raise")
      .Static<&HandlerCount>("HandlerCount")
      .StaticProperty<&ProbeLevel, &SetProbeLevel>("level")
      .StaticProperty<&ProbeReady>("ready")
      .StaticProperty<&ProbeSet, &SetProbeSet>("set")
      .StaticProperty<&ProbeHeld, &SetProbeHeld>("held")
      .Static<&Reversed>("Reversed")
      .StaticEvent<&BindingProbe::Changed>("Changed")
      .Method<&BindingProbe::PickFlag, &PickInt, &PickNumber, &PickText, &PickProbePair, &PickProbe,
              &PickTicket, &PickVector>("Pick");
  scripting::BindClass<OtherProbe, engine::Object>("OtherProbe").Static<&CreateOther>("Create");
}

// Reads the bytes without translating line ends. A file that cannot be opened gives an empty
// string, which the caller has to check.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class BindingSelfTest : public ScriptingTest {
 protected:
  void SetUp() override {
    // The base fixture comes first; the probe classes are then bound anew for each test, before
    // the test creates its state.
    ScriptingTest::SetUp();
    BindProbe();
  }

  // The subjects of the call tables: probes `probe`, `a` and `b`, the destroyed `gone`, `other`
  // of another class and the shared handle `ticket`; `pick` is the overload set "Pick".
  static void DefineCallSubjects(scripting::LuaState& lua) {
    // gone stays a global after its object is destroyed, so calls can be tried on a dead handle.
    // pick is taken off the probe as a plain function, which lets the tables pass anything as
    // self, even nil or a ticket.
    lua.DoString(R"(
      probe = BindingProbe.Create("self")
      a, b = BindingProbe.Create("a"), BindingProbe.Create("b")
      gone = BindingProbe.Create("gone")
      BindingProbe.DestroyImmediate(gone)
      other = OtherProbe.Create()
      ticket = ProbeTicket.New(1)
      pick = probe.Pick
      function try(f)
        local ok, result = pcall(f)
        if ok then return tostring(result) end
        return "error: " .. result:gsub('^%[string "[^"]*"%]:%d+: ', '')  -- without the caller's position
      end
    )", "subjects");
  }
  // Runs the statements protected: their result as text, or "error: <message>". The stack is
  // left as found.
  static std::string Try(scripting::LuaState& lua, const std::string& statements) {
    std::string result = Eval(lua, "try(function() " + statements + " end)");
    // Checked after each statement, so that a leak is blamed on the call that caused it and not on
    // a later one.
    EXPECT_EQ(lua_gettop(lua.L()), 0) << statements;
    return result;
  }
};

TEST_F(BindingSelfTest, EveryFeatureBehavesAsTheScriptExpects) {
  scripting::LuaState lua;
  const auto script = std::filesystem::path(VG_TEST_SOURCE_DIR) / "scripting" / "lua" / "binding_selftest.lua";
  const std::string source = ReadFile(script);
  // A wrong path would give an empty script, which runs without complaint; this stops the test
  // first and shows the path.
  ASSERT_FALSE(source.empty()) << script;
  // The @ marks the chunk name as a file name, so Lua reports errors under that name and not under
  // a quoted piece of source.
  std::vector<scripting::LuaRef> results = lua.DoString(source, "@binding_selftest.lua");
  ASSERT_EQ(results.size(), 1u);
  results[0].Push(lua.L());
  // The text is copied into a std::string before the pop, because Lua's pointer is only good while
  // the value is on the stack. The script returns its failures as one string, so an empty one
  // means that every check in it passed.
  const std::string failures = lua_tostring(lua.L(), -1);
  lua_pop(lua.L(), 1);
  EXPECT_EQ(failures, "") << failures;
  EXPECT_EQ(lua_gettop(lua.L()), 0);
}

TEST_F(BindingSelfTest, ClosingTheStateRemovesItsEventHandlersAndDisarmsCallables) {
  // Declared outside the block so that it outlives the state it refers to.
  LuaFunction<int(int)> kept;
  {
    scripting::LuaState lua;
    lua.DoString("BindingProbe.Changed:Add(function() end) function inc(x) return x + 1 end", "setup");
    // Exactly 1 also shows that no handler from an earlier test is left on the shared event.
    ASSERT_EQ(BindingProbe::Changed().Count(), 1u);
    kept = *lua.Global().Get<LuaFunction<int(int)>>("inc");
    EXPECT_EQ(kept(1), 2);
  }
  EXPECT_EQ(BindingProbe::Changed().Count(), 0u);
  // Closing the state disarms the callable: it knows that it is no longer valid, and a call
  // returns the default 0 without touching the closed state.
  EXPECT_FALSE(kept.IsValid());
  EXPECT_EQ(kept(1), 0);  // harmless after the state closed
}

TEST_F(BindingSelfTest, AnEventRaisedOffTheMainThreadReachesLuaOnTheNextFrame) {
  // Marks this thread as the main one, which is what a raise on the worker is measured against.
  engine::SetMainThread();
  scripting::LuaState lua;
  lua.DoString("seen = {} BindingProbe.Changed:Add(function(v, s) seen[#seen + 1] = v .. s end)", "setup");
  // The raise is over once join returns, so the 0 below means that the handler was put off, not
  // that the worker was slow. Both arguments are kept for the frame and arrive together as
  // "7late".
  std::thread([] { BindingProbe::Changed().Invoke(7, "late"); }).join();
  EXPECT_EQ(Eval(lua, "#seen"), "0");
  Step();
  EXPECT_EQ(Eval(lua, "seen[1]"), "7late");
}

TEST_F(BindingSelfTest, AGLogLineFromAnotherThreadReachesLuaListenersOnTheNextFrame) {
  engine::SetMainThread();
  scripting::LuaState lua;
  lua.DoString("seen = {} GLog.OnLogEmitted:Add(function(level, line) seen[#seen + 1] = line end)", "setup");
  // The same path as for a bound event: the listener may only touch the Lua state on the main
  // thread, so the line waits for the next Step.
  std::thread([] { core::GLog::Error("from the worker"); }).join();
  EXPECT_EQ(Eval(lua, "#seen"), "0");
  Step();
  EXPECT_EQ(Eval(lua, "seen[1]"), "from the worker");
}

TEST_F(BindingSelfTest, TenThousandCallbackCyclesLeaveTheHeapAtItsBaseline) {
  scripting::LuaState lua;
  lua.DoString("function f(x) return x end function g() end", "setup");
  // Collects the garbage of the setup first, so that the baseline counts only what stays alive.
  lua.FullGc();
  const double baseline = lua.MemoryKB();
  for (int i = 0; i < 10000; ++i) {
    // Each cycle takes a new reference to f and drops it again, then adds and removes a handler.
    // Either would pile up if its reference were not given back.
    LuaFunction<int(int)> fn = *lua.Global().Get<LuaFunction<int(int)>>("f");
    ASSERT_EQ(fn(i), i);
    lua.DoString("local h = function() end BindingProbe.Changed:Add(h) BindingProbe.Changed:Remove(h)", "cycle");
  }
  lua.Tick();
  lua.FullGc();
  EXPECT_EQ(BindingProbe::Changed().Count(), 0u);
  // One kilobyte of slack is tight: a leak of a single byte per cycle would add 10000 bytes,
  // almost 10 KB.
  EXPECT_LE(lua.MemoryKB(), baseline + 1.0);
}

// Handlers stored from a coroutine must not keep the coroutine: it may be suspended or collected
// when the event is raised.
TEST_F(BindingSelfTest, HandlersAddedInsideCoroutinesRunOnTheMainThread) {
  scripting::LuaState lua;
  // Three cases: a handler added by a coroutine that is then suspended, one added by a coroutine
  // that has finished, and a function made in a coroutine and fetched later by C++. Each reports
  // whether it runs on the main Lua thread.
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
  // The second pass takes what finalizers kept alive in the first, so the finished coroutines are
  // gone before the event is raised.
  lua.FullGc();
  Raise(1);
  // Collecting again between the two raises checks that the first one did not leave the handlers
  // hanging on something that can be collected.
  lua.FullGc();
  Raise(2);
  // The handlers run in the order in which they were added, both times.
  EXPECT_EQ(Eval(lua, "table.concat(seen, ' ')"),
            "suspended1:main finished1:main suspended2:main finished2:main");
  auto kept = lua.Global().GetPath<LuaFunction<bool()>>("kept.fn");
  ASSERT_TRUE(kept);
  // The reference has to name the main state, not the coroutine that created the function, because
  // that coroutine can be collected while the function is kept.
  EXPECT_EQ(kept->Ref().State(), lua.L());
  EXPECT_TRUE((*kept)());
  // Raising the event called the handler directly and did not resume the coroutine that had added
  // it.
  EXPECT_EQ(Eval(lua, "coroutine.status(suspended)"), "suspended");
  EXPECT_EQ(lua_gettop(lua.L()), 0);
}

TEST_F(BindingSelfTest, SharedHandlesAndStaticPropertiesUseTheOneClassBuilder) {
  scripting::LuaState lua;
  // Static and possibly changed by an earlier test, so it is set before the script runs.
  s_ProbeLevel = 0;
  // Equality means the same ticket: t:Same() equals t, but a new ticket with the same number 5
  // does not. The pcall lines give methods a self of the wrong class, and scriptField is a name
  // the binding does not know.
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
  // Read on the C++ side, so the assignment went through the setter and did not just leave a field
  // in the Lua table that hides the property.
  EXPECT_EQ(s_ProbeLevel, 4);
  EXPECT_EQ(Eval(lua, "level"), "4");
  EXPECT_EQ(Eval(lua, "ready"), "true");
  // A name that is not bound is stored on the class as an ordinary field of the script.
  EXPECT_EQ(Eval(lua, "BindingProbe.scriptField"), "kept");
  EXPECT_EQ(Eval(lua, "okReadOnly"), "false");
  EXPECT_EQ(Eval(lua, "errReadOnly:match('BindingProbe.ready is read%-only') ~= nil"), "true");
  // The refused assignment must not have put a false in front of the getter.
  EXPECT_EQ(Eval(lua, "BindingProbe.ready"), "true");
  EXPECT_EQ(Eval(lua, "type(ProbeTicket.New)"), "function");
}

TEST_F(BindingSelfTest, StringListsCrossAsArraysAndRefuseWhatIsNoString) {
  scripting::LuaState lua;
  struct Case {
    const char* call;
    const char* expected;  // the joined result, or the start of the error text
  };
  // The fourth case has a zero byte inside a string. It has to cross by length in both directions:
  // {'a\0b', ''} reversed and joined is a comma followed by a\0b. Numbers are refused even though
  // Lua could turn them into strings.
  const Case cases[] = {
      {"BindingProbe.Reversed({'a', 'b', 'c'})", "c,b,a"},
      {"BindingProbe.Reversed({})", ""},
      {"BindingProbe.Reversed(nil)", ""},
      {"BindingProbe.Reversed({'a\\0b', ''})", ",a\\0b"},
      {"BindingProbe.Reversed({'a', 7})", "bad argument #1 (list of strings expected, entry 2 is a number)"},
      {"BindingProbe.Reversed({'a', {}})", "bad argument #1 (list of strings expected, entry 2 is a table)"},
      {"BindingProbe.Reversed({false})", "bad argument #1 (list of strings expected, entry 1 is a boolean)"},
      {"BindingProbe.Reversed('a')", "bad argument #1 (list of strings expected, got string)"},
  };
  // Zero bytes are written out as a visible \0 so that the result can be compared with a C string.
  // The parentheses around gsub drop its second result, the number of replacements.
  lua.DoString(R"(
    function try(f)
      local ok, result = pcall(f)
      if not ok then return result end
      return (table.concat(result, ","):gsub("\0", "\\0"))
    end
  )", "setup");
  for (const Case& c : cases) {
    const std::string got = Eval(lua, std::string("try(function() return ") + c.call + " end)");
    // Searches within the result, because an error text starts with the name of the function.
    EXPECT_NE(got.find(c.expected), std::string::npos) << c.call << " gave " << got;
    EXPECT_EQ(lua_gettop(lua.L()), 0) << c.call;
  }
  // A list field of a shared handle is copied both ways: changing the table read changes nothing.
  lua.DoString(R"(
    t = ProbeTicket.New(1)
    t.tags = {"x", "y"}
    local read = t.tags
    read[1] = "changed"
    tags = table.concat(t.tags, ",")
    okBad, errBad = pcall(function() t.tags = {"x", 1.5} end)
  )", "field");
  EXPECT_EQ(Eval(lua, "tags"), "x,y");
  EXPECT_EQ(Eval(lua, "okBad"), "false");
  EXPECT_EQ(Eval(lua, "errBad:match('entry 2 is a number') ~= nil"), "true");
  // The whole list is converted before it is assigned, so a bad second entry leaves the old tags
  // in place.
  EXPECT_EQ(Eval(lua, "table.concat(t.tags, ',')"), "x,y");
}

TEST_F(BindingSelfTest, AStringListLongerThanTheBoundIsRefusedWithoutCopying) {
  scripting::LuaState lua;
  const std::string limit = std::to_string(scripting::kMaxLuaListLength);
  // The bound is inclusive: a list of exactly that length passes, and one entry more is refused
  // with both numbers in the message.
  lua.DoString("big = {} for i = 1, " + limit + " do big[i] = 'x' end", "setup");
  EXPECT_EQ(Eval(lua, "#BindingProbe.Reversed(big)"), limit);
  lua.DoString("big[#big + 1] = 'x' ok, err = pcall(BindingProbe.Reversed, big)", "over");
  EXPECT_EQ(Eval(lua, "ok"), "false");
  EXPECT_EQ(Eval(lua, "err"), "BindingProbe.Reversed: bad argument #1 (list of strings expected, got " +
                                  std::to_string(scripting::kMaxLuaListLength + 1) + " entries, at most " +
                                  limit + " are accepted)");
}

TEST_F(BindingSelfTest, StringSetsCrossAsKeyedTables) {
  scripting::LuaState lua;
  s_ProbeSet = {"b", "a"};
  // A set arrives as a table with its members as keys and true as each value. pairs gives them in
  // no fixed order, so they are sorted before the comparison.
  lua.DoString(R"(
    local read = BindingProbe.set
    members = {}
    for k, v in pairs(read) do members[#members + 1] = k .. "=" .. tostring(v) end
    table.sort(members)
    BindingProbe.set = {x = true, y = false}
  )", "read");
  EXPECT_EQ(Eval(lua, "table.concat(members, ' ')"), "a=true b=true");
  // In the keyed form a member counts only if its value is true, so y = false is left out.
  EXPECT_EQ(s_ProbeSet, (std::set<std::string>{"x"}));
  // A plain array is taken as well, and the repeated 'p' becomes one member.
  lua.DoString("BindingProbe.set = {'p', 'q', 'p'}", "array");
  EXPECT_EQ(s_ProbeSet, (std::set<std::string>{"p", "q"}));
  lua.DoString("BindingProbe.set = {}", "empty");
  EXPECT_TRUE(s_ProbeSet.empty());
  s_ProbeSet = {"kept"};
  // One example for each way to fail: a string key whose value is no boolean, an array entry that
  // is no string, a key that is neither string nor integer, and a value that is no table.
  const char* refused[] = {"{a = 1}", "{[1] = 2}", "{[2.5] = 'x'}", "'a'"};
  for (const char* value : refused) {
    lua.DoString(std::string("ok, err = pcall(function() BindingProbe.set = ") + value + " end)", "refused");
    EXPECT_EQ(Eval(lua, "ok"), "false") << value;
    EXPECT_NE(Eval(lua, "err").find("set of strings expected"), std::string::npos) << Eval(lua, "err");
    // A refused value must not leave a half-filled set behind, so the earlier content is compared
    // each time.
    EXPECT_EQ(s_ProbeSet, (std::set<std::string>{"kept"})) << value;
    EXPECT_EQ(lua_gettop(lua.L()), 0);
  }
}

// A value kept on the C++ side is the script's own value when it comes back, and lets it go when
// dropped.
TEST_F(BindingSelfTest, ScriptValuesKeptBelowTheScriptsComeBackAsTheSameValue) {
  scripting::LuaState lua;
  // The weak table does not keep the entry alive, so it shows when the last real reference has
  // gone. After entry = nil only the C++ side holds the table.
  lua.DoString(R"(
    entry = {name = "e"}
    BindingProbe.held = entry
    same = BindingProbe.held == entry
    weak = setmetatable({entry}, {__mode = "v"})
    entry = nil
  )", "keep");
  EXPECT_EQ(Eval(lua, "same"), "true");
  {
    ASSERT_FALSE(s_ProbeHeld.IsEmpty());
    // A second holder of the same value. It ends with this block, before the last collection,
    // which is what finally lets the table go.
    const core::ScriptValue copy = s_ProbeHeld;
    EXPECT_TRUE(copy == s_ProbeHeld);
    lua.DoString("BindingProbe.held = 7 number = BindingProbe.held", "number");
    EXPECT_EQ(Eval(lua, "number"), "7");
    // Replacing the held value leaves the copy on the old table, so the two no longer compare as
    // equal.
    EXPECT_FALSE(copy == s_ProbeHeld);
    lua.DoString("collectgarbage() collectgarbage()", "gc");
    EXPECT_EQ(Eval(lua, "weak[1].name"), "e");  // the copy still holds it
  }
  lua.DoString("BindingProbe.held = nil nothing = BindingProbe.held", "nil");
  // Storing nil empties the holder; it does not keep a reference to a nil.
  EXPECT_TRUE(s_ProbeHeld.IsEmpty());
  EXPECT_EQ(Eval(lua, "tostring(nothing)"), "nil");
  lua.DoString("collectgarbage() collectgarbage()", "gc");
  // Nothing holds the table any more, so the collector has cleared the weak entry.
  EXPECT_EQ(Eval(lua, "tostring(weak[1])"), "nil");
}

// Bound closures read their name only when they raise; every kind of bound member still names
// itself in front of the message.
TEST_F(BindingSelfTest, AFailingBoundCallNamesTheFunctionInItsError) {
  scripting::LuaState lua;
  DefineCallSubjects(lua);
  struct Case {
    const char* statement;
    std::string expected;  // the start of the result
  };
  // The argument number depends on the kind of member: in probe.label = 5 the probe is #1 and the
  // value #2, while a static property has no self, so its value is #1. The last case stops before
  // the instance id, which differs from run to run.
  const Case cases[] = {
      {"BindingProbe.Fail('boom')", "error: BindingProbe.Fail: boom"},
      {"probe:Divide(1, 0)", "error: BindingProbe.Divide: division by zero"},
      {"BindingProbe.NextColor('red')", "error: BindingProbe.NextColor: bad argument #1 (integer expected, got string)"},
      {"probe:Describe(true)", "error: BindingProbe.Describe: no overload takes (userdata, boolean)"},
      {"probe.label = 5", "error: BindingProbe.label: bad argument #2 (string expected, got number)"},
      {"probe.value = 'x'", "error: BindingProbe.value: bad argument #2 (integer expected, got string)"},
      {"BindingProbe.level = 'x'", "error: BindingProbe.level: bad argument #1 (integer expected, got string)"},
      {"ticket.Same({})", "error: ProbeTicket.Same: bad argument #1 (ProbeTicket expected, got table)"},
      {"gone:Doubled()", "error: BindingProbe.Doubled: bad argument #1 (the object has been destroyed, instance id "},
  };
  for (const Case& c : cases) {
    // Only the start of the result is compared, as long as the expected text.
    const std::string got = Try(lua, c.statement);
    EXPECT_EQ(got.substr(0, c.expected.size()), c.expected) << c.statement << " gave " << got;
  }
}

// The first overload whose arguments match is called; the choice remembers each position's
// object handle, so two object positions must never share one.
TEST_F(BindingSelfTest, AnOverloadSetPicksTheFirstOverloadThatTakesTheArgumentKinds) {
  scripting::LuaState lua;
  DefineCallSubjects(lua);
  struct Case {
    const char* arguments;
    std::string expected;  // the overload's answer, or the start of the error
  };
  // 3.0 has an exact integer value, so it is taken as int, while 2.5 moves on to number; '7' stays
  // a string. The pair is tried as a,b and then as b,a, so an object remembered for the wrong
  // position would show. A destroyed probe fits by its class and is reported as destroyed at its
  // own position, whereas an object of another class fits no overload.
  const Case cases[] = {
      {"probe, true", "flag:true"},
      {"probe, 3", "int"},
      {"probe, 3.0", "int"},
      {"probe, 2.5", "number"},
      {"probe, '7'", "string:7"},
      {"probe, a, b", "pair:a,b"},
      {"probe, a", "probe:a"},
      {"probe, a, 4", "probe:a,4"},
      {"probe, b, a", "pair:b,a"},
      {"probe, nil", "probe:nil"},
      {"probe, ticket", "ticket"},
      {"probe, {x = 5}", "vector:5"},
      {"nil, 1", "int"},
      {"a, gone", "error: BindingProbe.Pick: bad argument #2 (the object has been destroyed"},
      {"probe, a, gone", "error: BindingProbe.Pick: bad argument #3 (the object has been destroyed"},
      {"probe, other", "error: BindingProbe.Pick: no overload takes (userdata, userdata)"},
      {"probe, a, other", "error: BindingProbe.Pick: no overload takes (userdata, userdata, userdata)"},
      {"probe, a, ticket", "error: BindingProbe.Pick: no overload takes (userdata, userdata, userdata)"},
      {"other, 1", "error: BindingProbe.Pick: no overload takes (userdata, number)"},
      {"ticket, true", "error: BindingProbe.Pick: no overload takes (userdata, boolean)"},
      {"probe", "error: BindingProbe.Pick: no overload takes (userdata)"},
      {"probe, 1, 2, 3", "error: BindingProbe.Pick: no overload takes (userdata, number, number, number)"},
  };
  for (const Case& c : cases) {
    const std::string got = Try(lua, std::string("return pick(") + c.arguments + ")");
    EXPECT_EQ(got.substr(0, c.expected.size()), c.expected) << "Pick(" << c.arguments << ") gave " << got;
  }
}

// Pushes two values but claims one result, the mismatch the guard has to notice.
int LeavesAnExtraValue(lua_State* L) {
  lua_pushinteger(L, 1);
  lua_pushinteger(L, 2);
  return 1;
}
int ThrowsWithTemporaries(lua_State* L) {
  lua_pushinteger(L, 1);
  // 200 characters need a heap buffer, so the destructor has to run. The exception unwinds this
  // frame first and only then becomes a Lua error; a Lua error raised right here could jump over
  // the destructor.
  std::string owned(200, 'x');
  throw std::runtime_error("broken " + owned.substr(0, 3));
}
// lua_register takes only a plain C function, so these wrappers supply the name that the guard
// puts in front of its messages.
int GuardedExtra(lua_State* L) { return scripting::GuardedLuaCall(L, "probe.extra", &LeavesAnExtraValue); }
int GuardedThrow(lua_State* L) { return scripting::GuardedLuaCall(L, "probe.throw", &ThrowsWithTemporaries); }

TEST_F(BindingSelfTest, TheFunnelRefusesAnUnbalancedStackAndRaisesExceptionsAsLuaErrors) {
  scripting::LuaState lua;
  lua_register(lua.L(), "extra", &GuardedExtra);
  lua_register(lua.L(), "throws", &GuardedThrow);
  // extra is called with an argument on purpose: it is not counted among the values left, so the
  // message says 2 and not 3.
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

TEST_F(BindingSelfTest, ABoundFunctionThatBreaksTheCallRaisesUnderItsNameAndLeavesTheStackClean) {
  scripting::LuaState lua;
  DefineCallSubjects(lua);
  struct Case {
    const char* call;
    std::string expected;
  };
  // LeaveAValue is called without and with arguments, and the count must be 1 both times. A value
  // that is no std::exception has no message, so a fixed text stands in. The last case shows that
  // long messages are cut: of 600 characters 479 remain behind the 19 characters of
  // "BindingProbe.Fail: ".
  const Case cases[] = {
      {"BindingProbe.LeaveAValue()", "error: BindingProbe.LeaveAValue: stack unbalanced: 1 values left for 0 results"},
      {"BindingProbe.LeaveAValue(1, 2)",
       "error: BindingProbe.LeaveAValue: stack unbalanced: 1 values left for 0 results"},
      {"BindingProbe.TakeAnArgument('x', 'y')",
       "error: BindingProbe.TakeAnArgument: stack unbalanced: 0 values left for 1 results"},
      {"BindingProbe.ThrowAnInt()", "error: BindingProbe.ThrowAnInt: unknown C++ exception"},
      {"BindingProbe.Fail('boom')", "error: BindingProbe.Fail: boom"},
      {"BindingProbe.Fail(string.rep('x', 600))", "error: BindingProbe.Fail: " + std::string(479, 'x')},
  };
  // Compares the whole text and not just its start, so nothing may follow the expected message.
  // Try also checks that the stack is empty.
  for (const Case& c : cases) EXPECT_EQ(Try(lua, std::string("return ") + c.call), c.expected) << c.call;
  // A well-behaved call after the failures still works.
  EXPECT_EQ(Try(lua, "return BindingProbe.CountArgs(1, 2, 3)"), "3");
}

TEST_F(BindingSelfTest, ALuaFunctionCallLeavesTheCallersStackAsFoundOnEveryPath) {
  scripting::LuaState lua;
  // Level 0 keeps Lua from adding a position, so the error text is exactly "raised". halfList
  // returns a list whose second entry is a number, to fail while a result is being converted.
  lua.DoString(R"(
    function raises() error("raised", 0) end
    function twice(x) return x * 2 end
    function text() return "not a number" end
    function halfList() return { "a", 2 } end
    function count(list) return #list end
  )", "paths");
  lua_State* L = lua.L();
  auto global = [&](const char* name) { return *lua.Global().Get<scripting::LuaRef>(name); };
  struct Case {
    const char* what;
    std::function<std::string()> call;
    const char* expected;
  };
  // Turns only a LuaError into text. Any other exception passes through and fails the test.
  auto outcome = [](auto&& call) -> std::string {
    try {
      return call();
    } catch (const scripting::LuaError& error) {
      return std::string("error: ") + error.what();
    }
  };
  // Covers each way out of a call: with or without a result, an error raised by the function, a
  // result that cannot be converted, and list arguments that need a table built on the stack
  // first.
  const Case cases[] = {
      {"void, raises", [&] { LuaFunction<void(int)>(global("raises"))(1); return std::string("done"); },
       "error: raised"},
      {"result, raises", [&] { return std::to_string(LuaFunction<int(int)>(global("raises"))(1)); },
       "error: raised"},
      {"result", [&] { return std::to_string(LuaFunction<int(int)>(global("twice"))(21)); }, "42"},
      {"bad result", [&] { return std::to_string(LuaFunction<int()>(global("text"))()); },
       "error: bad result of a Lua function: bad argument #-1 (integer expected, got string)"},
      {"bad list result", [&] { return LuaFunction<std::vector<std::string>()>(global("halfList"))().front(); },
       "error: bad result of a Lua function"},
      {"list argument", [&] {
         return std::to_string(LuaFunction<int(std::vector<std::string>)>(global("count"))({"a", "b"}));
       }, "2"},
      {"list argument, raises", [&] {
         LuaFunction<void(std::vector<std::string>)>(global("raises"))({"a"});
         return std::string("done");
       }, "error: raised"},
  };
  for (const Case& c : cases) {
    // The call is made with values of the caller's own on the stack.
    lua_pushinteger(L, 1);
    // The caller's two values stand for work in progress below the call. After it there must be
    // exactly two again with "mine" on top, so neither too much nor too little was popped.
    lua_pushliteral(L, "mine");
    const std::string got = outcome(c.call);
    EXPECT_EQ(got.substr(0, std::string(c.expected).size()), c.expected) << c.what << ": " << got;
    EXPECT_EQ(lua_gettop(L), 2) << c.what;
    EXPECT_STREQ(lua_tostring(L, -1), "mine") << c.what;
    // Cleared so that every case starts from an empty stack.
    lua_settop(L, 0);
  }
  // The failures come out as exceptions alone; a stack that had to be repaired would have left a
  // line in the log.
  EXPECT_TRUE(logs->Lines().empty());
}

TEST_F(BindingSelfTest, AStackGuardReportsAndRepairsALeakInEveryBuild) {
  scripting::LuaState lua;
  {
    // Told to expect 0 values at the end of its scope. It finds the pushed 3, logs the imbalance
    // under the given name and restores the stack, so the process goes on.
    scripting::StackGuard guard(lua.L(), 0, "leaky binding");
    lua_pushinteger(lua.L(), 3);
  }
  EXPECT_EQ(lua_gettop(lua.L()), 0);
  // Exactly one report: the leak is logged once, when the guard goes out of scope.
  EXPECT_EQ(logs->Count("Lua stack unbalanced in leaky binding"), 1);
}

}  // namespace
}  // namespace vg::test
