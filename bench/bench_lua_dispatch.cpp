// Messages into Lua through LuaManager.DispatchMessage beside a bare lua_pcall of the same
// "Event.dispatch" from a registry reference (goal: within 1.25x), a bound method called from
// Lua beside a hand-written lua_CFunction doing the same work (goal: within 1.1x), and an overload
// set beside the same choice written by hand.
#include <benchmark/benchmark.h>

#include <memory>
#include <string_view>

#include "core/CoreTypes.h"
#include "engine/loop/Runtime.h"
#include "engine/scene/DataObject.h"
#include "scripting/ScriptingTypes.h"
#include "scripting/binding/Lua.h"
#include "scripting/lua/LuaManager.h"
#include "scripting/lua/LuaSystem.h"

namespace {

using namespace vg;

// Measures the cost of crossing between C++ and Lua in both directions, beside minimal code for
// the same crossing. A single World, built on first use, registers the types, starts a LuaSystem
// on the script text below and keeps what the benchmarks share: a reference to the dispatch
// function and a global counter object. The message benchmarks call from C++ into Lua, through
// LuaManager or BarePcall. The method benchmarks go through CallLoop, where Lua calls one method
// of the counter a thousand times per iteration.
constexpr const char* kMain = R"lua(
count = 0
Event = { dispatch = function(message, a, b) count = count + 1 end }
)lua";

class MemoryLoader final : public scripting::ILuaCustomLoader {
 public:
  std::optional<std::string> GetLuaData(std::string_view path) override {
    if (path == "main") return std::string(kMain);
    return std::nullopt;
  }
  void RemoveLuaData(std::string_view) override {}
};

class Counter final : public engine::DataObject {
 public:
  long long total = 0;
  void Add(int amount) { total += amount; }
};

// The same work as the bound Counter:Add, written by hand against the C API.
int RawAdd(lua_State* L) {
  const auto* handle = scripting::ToObjectHandle(L, 1);
  auto* counter = handle ? dynamic_cast<Counter*>(handle->Get()) : nullptr;
  if (counter == nullptr) return luaL_error(L, "bad self");
  int ok = 0;
  // lua_tointegerx also accepts 3.0 and the string "3"; for 1.5 or a table it clears ok, which
  // leads to the error below.
  const lua_Integer amount = lua_tointegerx(L, 2, &ok);
  if (!ok) return luaL_error(L, "bad argument #2");
  counter->total += static_cast<int>(amount);
  return 0;
}

// An overload set whose last overload takes the benchmark's call, so the choice tests the
// arguments against every overload; beside it the same choice written by hand.
void BumpText(Counter* counter, std::string_view text) { counter->total += static_cast<long long>(text.size()); }
void BumpFrom(Counter* counter, Counter* other) { counter->total += other != nullptr ? other->total % 2 : 0; }
void BumpBy(Counter* counter, int amount) { counter->total += amount; }

Counter* RawCounter(lua_State* L, int index) {
  const auto* handle = scripting::ToObjectHandle(L, index);
  return handle ? dynamic_cast<Counter*>(handle->Get()) : nullptr;
}

int RawBump(lua_State* L) {
  Counter* counter = RawCounter(L, 1);
  if (counter == nullptr || lua_gettop(L) != 2) return luaL_error(L, "bad call");
  switch (lua_type(L, 2)) {
    case LUA_TSTRING:
      // The raw length counts bytes, as text.size() does in BumpText.
      counter->total += static_cast<long long>(lua_rawlen(L, 2));
      return 0;
    case LUA_TUSERDATA:
      // A userdata that yields no Counter leaves the switch and ends at the error after it.
      if (Counter* other = RawCounter(L, 2)) {
        counter->total += other->total % 2;
        return 0;
      }
      break;
    case LUA_TNUMBER: {
      int ok = 0;
      const lua_Integer amount = lua_tointegerx(L, 2, &ok);
      // A number without an integer value, such as 1.5, is refused like a wrong type.
      if (!ok) break;
      counter->total += static_cast<int>(amount);
      return 0;
    }
    default:
      break;
  }
  return luaL_error(L, "no overload");
}

// Members are destroyed in reverse order, so the system is released while the loader it was
// started with and the runtime still exist.
struct World {
  World() {
    core::RegisterCoreTypes();
    scripting::RegisterScriptingTypes();
    scripting::BindClass<Counter, engine::Object>("Counter")
        .Method<&Counter::Add>("Add")
        .Method<&BumpText, &BumpFrom, &BumpBy>("Bump");
    // The hand-written functions join the same method list as Add and Bump, so Lua reaches both
    // kinds through the class binding and the pairs differ in the function called. Find's result
    // is used unchecked, so Counter must be bound first.
    auto& methods =
        const_cast<scripting::ClassDef*>(scripting::ClassRegistry::Instance().Find(typeid(Counter)))->methods;
    methods.push_back({"RawAdd", &RawAdd});
    methods.push_back({"RawBump", &RawBump});
    // The loader has to be in place before OnStart, because the lookup of Event below needs the
    // main script to have run.
    scripting::LuaManager::luaCustomLoader = &loader;
    system = engine::Object::Create<scripting::LuaSystem>();
    system->OnStart();
    counter = engine::Object::Create<Counter>();
    lua_State* L = system->luaEnv()->L();
    lua_getglobal(L, "Event");
    lua_getfield(L, -1, "dispatch");
    // luaL_ref pops the function and leaves the Event table, which the next line removes. The
    // reference keeps this very function, so assigning a new Event.dispatch later would not change
    // what BarePcall calls.
    dispatchRef = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pop(L, 1);
    system->luaEnv()->Global().Set("counter", counter.Get());
  }
  engine::Runtime runtime;
  MemoryLoader loader;
  engine::Ref<scripting::LuaSystem> system;
  engine::Ref<Counter> counter;
  int dispatchRef = LUA_NOREF;
};

// The static is built on the first call and shared from then on, so the counter's total carries
// over between benchmarks. Callers fetch it before their timed loop to keep the setup out of the
// measurement.
World& TheWorld() {
  static World world;
  return world;
}

void BM_DispatchMessage0(benchmark::State& state) {
  TheWorld();
  for (auto _ : state) scripting::LuaManager::DispatchMessage("ON_BENCH");
}
void BM_DispatchMessage1(benchmark::State& state) {
  TheWorld();
  for (auto _ : state) scripting::LuaManager::DispatchMessage("ON_BENCH", 7);
}
void BM_DispatchMessage2(benchmark::State& state) {
  TheWorld();
  for (auto _ : state) scripting::LuaManager::DispatchMessage("ON_BENCH", 7, 0.5f);
}

// The floor: the registry reference, the arguments and a protected call, nothing else.
void BarePcall(benchmark::State& state, int arguments) {
  World& world = TheWorld();
  lua_State* L = world.system->luaEnv()->L();
  for (auto _ : state) {
    // lua_pcall consumes the function and its arguments, so they are pushed again in each
    // iteration.
    lua_rawgeti(L, LUA_REGISTRYINDEX, world.dispatchRef);
    lua_pushliteral(L, "ON_BENCH");
    if (arguments >= 1) lua_pushinteger(L, 7);
    if (arguments >= 2) lua_pushnumber(L, 0.5);
    // The message name adds one to the argument count: two arguments make a call with three.
    // Success leaves nothing on the stack; a failure leaves one error value, which must be popped
    // or the stack would grow.
    if (lua_pcall(L, arguments + 1, 0, 0) != LUA_OK) lua_pop(L, 1);
  }
}
void BM_BarePcall0(benchmark::State& state) { BarePcall(state, 0); }
void BM_BarePcall1(benchmark::State& state) { BarePcall(state, 1); }
void BM_BarePcall2(benchmark::State& state) { BarePcall(state, 2); }

// 1000 calls from Lua per iteration.
void CallLoop(benchmark::State& state, const char* loop) {
  World& world = TheWorld();
  scripting::LuaState& lua = *world.system->luaEnv();
  // Copying the global into the local c keeps a global lookup out of the thousand calls. Each
  // benchmark defines bench_loop anew, so the function must be fetched after this line.
  lua.DoString(std::string("function bench_loop() local c = counter for i = 1, 1000 do ") + loop + " end end", "loop");
  auto run = *lua.Global().Get<scripting::LuaFunction<void()>>("bench_loop");
  for (auto _ : state) run();
  state.SetItemsProcessed(state.iterations() * 1000);
}
void BM_BoundMethodFromLua(benchmark::State& state) { CallLoop(state, "c:Add(1)"); }
void BM_HandWrittenCFunctionFromLua(benchmark::State& state) { CallLoop(state, "c:RawAdd(1)"); }
void BM_OverloadedMethodFromLua(benchmark::State& state) { CallLoop(state, "c:Bump(1)"); }
void BM_HandWrittenOverloadFromLua(benchmark::State& state) { CallLoop(state, "c:RawBump(1)"); }

BENCHMARK(BM_DispatchMessage0);
BENCHMARK(BM_BarePcall0);
BENCHMARK(BM_DispatchMessage1);
BENCHMARK(BM_BarePcall1);
BENCHMARK(BM_DispatchMessage2);
BENCHMARK(BM_BarePcall2);
BENCHMARK(BM_BoundMethodFromLua);
BENCHMARK(BM_HandWrittenCFunctionFromLua);
BENCHMARK(BM_OverloadedMethodFromLua);
BENCHMARK(BM_HandWrittenOverloadFromLua);

}  // namespace
