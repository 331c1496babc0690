// Script-facing random numbers and the playing flag.
//
//   local saved = Random.state         -- an opaque copy of the whole generator state
//   Random.InitState(3334)
//   local r = Random.Range(-90.0, 90.0) -- float arguments: both ends included
//   local i = Random.Range(0, 10)       -- integer arguments: 0 .. 9
//   Random.state = saved                -- the global sequence goes on as before
//   if Application.isPlaying then ... end
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>

#include "engine/loop/Application.h"
#include "engine/math/Random.h"
#include "scripting/binding/Lua.h"
#include "scripting/binding/SharedHandle.h"
#include "scripting/wrap/Wraps.h"

namespace vg::scripting {

namespace {
using engine::Random;

// An argument that is a Lua integer (math.type "integer"), so Range(0, 10) and Range(0.0, 10.0)
// pick the integer and the float range as the two types do in C++.
struct LuaInteger {
  lua_Integer value = 0;
};
}  // namespace

template <>
struct LuaType<LuaInteger> {
  static bool Is(lua_State* L, int i) { return lua_isinteger(L, i) != 0; }
  static LuaInteger Check(lua_State* L, int i) {
    if (!Is(L, i)) ThrowArgumentError(L, i, "integer");
    return {lua_tointeger(L, i)};
  }
};

namespace {
int SaturatedInt(lua_Integer value) {
  if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}
int RangeInt(LuaInteger min, LuaInteger max) { return Random::Range(SaturatedInt(min.value), SaturatedInt(max.value)); }
float RangeFloat(float min, float max) { return Random::Range(min, max); }
void InitState(lua_Integer seed) { Random::InitState(static_cast<int>(static_cast<std::uint32_t>(seed))); }
float Value() { return Random::value(); }
engine::Vector2 InsideUnitCircle() { return Random::insideUnitCircle(); }
engine::Vector3 InsideUnitSphere() { return Random::insideUnitSphere(); }
engine::Vector3 OnUnitSphere() { return Random::onUnitSphere(); }

std::shared_ptr<Random::State> GetState() { return std::make_shared<Random::State>(Random::state()); }
void SetState(std::shared_ptr<Random::State> state) {
  if (!state) throw std::invalid_argument("Random.state: a saved state is needed, got nil");
  if (!Random::SetState(*state)) throw std::invalid_argument("Random.state: the all-zero state is refused");
}
bool StatesEqual(const Random::State* a, const Random::State* b) { return a && b && *a == *b; }
}  // namespace

void BindEngineMathTypes() {
  BindSharedHandle<Random::State>("RandomState").Operator<&StatesEqual>("__eq");
  BindClass<Random>("Random")
      .Static<&InitState>("InitState")
      .Static<&RangeInt, &RangeFloat>("Range")
      .StaticProperty<&Value>("value")
      .StaticProperty<&GetState, &SetState>("state")
      .StaticProperty<&InsideUnitCircle>("insideUnitCircle")
      .StaticProperty<&InsideUnitSphere>("insideUnitSphere")
      .StaticProperty<&OnUnitSphere>("onUnitSphere");
  BindClass<engine::Application>("Application").StaticProperty<&engine::Application::isPlaying>("isPlaying");
}

}  // namespace vg::scripting
