// Script helper calls from Lua beside hand-written lua_CFunctions doing the same checks and the
// same engine call: VectorUtility.SetTLocalPosition and GetTLocalPosition (a guarded node and
// three numbers; the getter returns them), PassStringUtils.SetText (a required text and a string
// id) and both forms of LuaHelper.SetAnchoredPosition (a required node carrying a rect, or the
// rect itself, and two numbers: an overload set of two). 1000 calls per iteration; allocations
// per call are counted. Goal: 1.1x or better.
#include <benchmark/benchmark.h>

#include <string>

#include "support/AllocationCounter.h"
#include "support/RatioMain.h"

#include "core/CoreTypes.h"
#include "engine/loop/Runtime.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "scripting/ScriptingTypes.h"
#include "scripting/binding/Lua.h"
#include "scripting/helpers/StringContainer.h"

namespace {

using namespace vg;

// The guarded node at `index`: nil and a destroyed node are null, any other value an error.
engine::Scenode* RawNode(lua_State* L, int index, bool& refused) {
  // Both an accepted null and a wrong argument return nullptr, so callers must read this flag to
  // tell them apart.
  refused = false;
  if (lua_isnil(L, index)) return nullptr;
  const auto* handle = scripting::ToObjectHandle(L, index);
  if (handle == nullptr) {
    refused = true;
    return nullptr;
  }
  engine::Object* object = handle->Get();
  // This has to come before the cast: a null object would also cast to null and be refused as a
  // wrong type.
  if (object == nullptr) return nullptr;
  auto* node = dynamic_cast<engine::Scenode*>(object);
  refused = node == nullptr;
  return node;
}

bool RawNumber(lua_State* L, int index, float& value) {
  // The type test comes first because lua_tonumber would also convert a string such as "3". On
  // failure value keeps what the caller put in it.
  if (lua_type(L, index) != LUA_TNUMBER) return false;
  value = static_cast<float>(lua_tonumber(L, index));
  return true;
}

int RawSetTLocalPosition(lua_State* L) {
  bool refused = false;
  engine::Scenode* node = RawNode(L, 1, refused);
  float x = 0, y = 0, z = 0;
  // The numbers are checked even when the node is null, so a nil node with a bad number is still
  // an error, while a nil node with good numbers does nothing.
  if (refused || !RawNumber(L, 2, x) || !RawNumber(L, 3, y) || !RawNumber(L, 4, z)) {
    return luaL_error(L, "bad argument");
  }
  if (node != nullptr) node->SetLocalPosition({x, y, z});
  return 0;
}

int RawGetTLocalPosition(lua_State* L) {
  bool refused = false;
  engine::Scenode* node = RawNode(L, 1, refused);
  float v[3] = {0, 0, 0};
  for (int k = 0; k < 3; ++k) {
    // A nil or missing number leaves its 0 in place, and the numbers given serve as the result
    // when there is no node: (nil, 1, 2) returns 1, 2, 0.
    if (!lua_isnoneornil(L, 2 + k) && !RawNumber(L, 2 + k, v[k])) return luaL_error(L, "bad argument");
  }
  // Tested after the numbers, so when both are wrong the error is the one for the number.
  if (refused) return luaL_error(L, "bad argument #1");
  if (node != nullptr) {
    const engine::Vector3& p = node->localPosition();
    // A live node's position replaces all three fallback values.
    v[0] = p.x, v[1] = p.y, v[2] = p.z;
  }
  for (float value : v) lua_pushnumber(L, value);
  return 3;
}

int RawSetText(lua_State* L) {
  const auto* handle = scripting::ToObjectHandle(L, 1);
  auto* text = handle != nullptr ? dynamic_cast<engine::Text*>(handle->Get()) : nullptr;
  // The luaL_error calls all come before the temporary string made at the end, so no C++ object
  // with a destructor is alive when an error leaves the function.
  if (text == nullptr) return luaL_error(L, "bad argument #1 (Text expected)");
  int ok = 0;
  // ok stays 0 when the value is not a number and is cleared when it has no integer value, so the
  // single test below covers both "7" and 7.5.
  const lua_Integer id = lua_type(L, 2) == LUA_TNUMBER ? lua_tointegerx(L, 2, &ok) : 0;
  if (!ok) return luaL_error(L, "bad argument #2");
  const std::string* value = scripting::StringContainer::instance().GetString(static_cast<int>(id));
  // An id the container does not know sets an empty text instead of raising an error.
  text->SetText(value != nullptr ? *value : std::string());
  return 0;
}

// Either form: the node carrying the rect (its RectTransform) or the rect; nil, a destroyed
// object and a node without a rect are errors, as are missing numbers.
int RawSetAnchoredPosition(lua_State* L) {
  const auto* handle = scripting::ToObjectHandle(L, 1);
  engine::Object* object = handle != nullptr ? handle->Get() : nullptr;
  if (object == nullptr) return luaL_error(L, "bad argument #1 (Scenode expected)");
  engine::RectTransform* rect = nullptr;
  // The node is tried first, so the form that passes the rect itself pays for one failed cast
  // before its own, and the node form pays for a component lookup.
  if (auto* node = dynamic_cast<engine::Scenode*>(object)) {
    rect = node->GetComponent<engine::RectTransform>();
    if (rect == nullptr) return luaL_error(L, "the node has no RectTransform");
  } else {
    rect = dynamic_cast<engine::RectTransform*>(object);
    if (rect == nullptr) return luaL_error(L, "no overload takes these arguments");
  }
  float x = 0, y = 0;
  if (!RawNumber(L, 2, x) || !RawNumber(L, 3, y)) return luaL_error(L, "bad argument");
  rect->SetAnchoredPosition({x, y});
  return 0;
}

// The runtime is declared first and so destroyed last, after the Lua state and the node references
// have gone.
struct World {
  World() {
    core::RegisterCoreTypes();
    scripting::RegisterScriptingTypes();
    node = engine::Scenode::Create("Moved");
    label = engine::Scenode::Create("Label")->AddComponent<engine::Text>();
    lua = std::make_unique<scripting::LuaState>();
    lua_State* L = lua->L();
    // lua_register makes these plain globals, so CallLoop can name them in its script text just as
    // it names the library's helpers.
    lua_register(L, "RawSetTLocalPosition", &RawSetTLocalPosition);
    lua_register(L, "RawGetTLocalPosition", &RawGetTLocalPosition);
    lua_register(L, "RawSetText", &RawSetText);
    lua_register(L, "RawSetAnchoredPosition", &RawSetAnchoredPosition);
    lua->Global().Set("node", node.Get());
    // Handed over as a plain engine::Object pointer; RawSetText gets back to the Text with its
    // dynamic_cast.
    lua->Global().Set("label", static_cast<engine::Object*>(label));
    panel = engine::Scenode::Create("Panel");
    rect = panel->AddComponent<engine::RectTransform>();
    lua->Global().Set("panel", panel.Get());
    lua->Global().Set("rect", static_cast<engine::Object*>(rect));
    // Leaves the string's id in the global id, which CallLoop passes on to the SetText pair.
    lua->DoString("id = PassStringUtils.AddString('hello')", "id");
  }
  engine::Runtime runtime;
  engine::Ref<engine::Scenode> node;
  engine::Text* label = nullptr;
  engine::Ref<engine::Scenode> panel;
  engine::RectTransform* rect = nullptr;
  std::unique_ptr<scripting::LuaState> lua;
};

World& TheWorld() {
  static World world;
  return world;
}

// 1000 calls of `call` (with the locals f, n, t, id, p (the panel node), r (its rect)) per iteration.
void CallLoop(benchmark::State& state, const char* function, const char* call) {
  World& world = TheWorld();
  // The values must stand in the order of the local names. Looking up the function once into f
  // keeps the table and global lookups out of the thousand calls. The id on the right is still the
  // global, since a Lua local starts after its own statement.
  world.lua->DoString(std::string("function bench_loop() local f, n, t, id, p, r = ") + function +
                          ", node, label, id, panel, rect for i = 1, 1000 do " + call + " end end",
                      "loop");
  auto run = *world.lua->Global().Get<scripting::LuaFunction<void()>>("bench_loop");
  // One run before the counter is read keeps first-call allocations out of the figure.
  run();
  const long long before = bench::Allocations();
  for (auto _ : state) run();
  // A single allocation in a whole iteration shows as 0.001 per call.
  state.counters["allocs_per_call"] = static_cast<double>(bench::Allocations() - before) /
                                      static_cast<double>(state.iterations() * 1000);
  state.SetItemsProcessed(state.iterations() * 1000);
}

// The loop index goes in as x, so successive calls pass different positions, from 1 to 1000.
constexpr const char* kSet = "f(n, i, 2, 3)";
// Taking three results makes Lua keep what the getter pushes; the zeros are its fallback numbers.
constexpr const char* kGet = "local x, y, z = f(n, 0, 0, 0)";
constexpr const char* kText = "f(t, id)";
constexpr const char* kAnchorNode = "f(p, i, 2)";
constexpr const char* kAnchorRect = "f(r, i, 2)";
// Both sides of a pair share one call string, so they differ in nothing but the function placed in
// f.
void BM_SetTLocalPosition(benchmark::State& s) { CallLoop(s, "VectorUtility.SetTLocalPosition", kSet); }
void BM_RawSetTLocalPosition(benchmark::State& s) { CallLoop(s, "RawSetTLocalPosition", kSet); }
void BM_GetTLocalPosition(benchmark::State& s) { CallLoop(s, "VectorUtility.GetTLocalPosition", kGet); }
void BM_RawGetTLocalPosition(benchmark::State& s) { CallLoop(s, "RawGetTLocalPosition", kGet); }
void BM_SetText(benchmark::State& s) { CallLoop(s, "PassStringUtils.SetText", kText); }
void BM_RawSetText(benchmark::State& s) { CallLoop(s, "RawSetText", kText); }
void BM_AnchorNode(benchmark::State& s) { CallLoop(s, "LuaHelper.SetAnchoredPosition", kAnchorNode); }
void BM_RawAnchorNode(benchmark::State& s) { CallLoop(s, "RawSetAnchoredPosition", kAnchorNode); }
void BM_AnchorRect(benchmark::State& s) { CallLoop(s, "LuaHelper.SetAnchoredPosition", kAnchorRect); }
void BM_RawAnchorRect(benchmark::State& s) { CallLoop(s, "RawSetAnchoredPosition", kAnchorRect); }

BENCHMARK(BM_SetTLocalPosition);
BENCHMARK(BM_RawSetTLocalPosition);
BENCHMARK(BM_GetTLocalPosition);
BENCHMARK(BM_RawGetTLocalPosition);
BENCHMARK(BM_SetText);
BENCHMARK(BM_RawSetText);
BENCHMARK(BM_AnchorNode);
BENCHMARK(BM_RawAnchorNode);
BENCHMARK(BM_AnchorRect);
BENCHMARK(BM_RawAnchorRect);

}  // namespace

// Each pair names the library call first and its hand-written counterpart second. The strings
// repeat the registered function names, so a rename has to be made here too.
VG_BENCHMARK_MAIN_WITH_RATIOS({"BM_SetTLocalPosition", "BM_RawSetTLocalPosition"},
                              {"BM_GetTLocalPosition", "BM_RawGetTLocalPosition"}, {"BM_SetText", "BM_RawSetText"},
                              {"BM_AnchorNode", "BM_RawAnchorNode"}, {"BM_AnchorRect", "BM_RawAnchorRect"})
