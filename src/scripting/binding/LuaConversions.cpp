// Out-of-line pieces of the conversions, the call guard and the main-thread check.
#include <algorithm>
#include <cassert>
#include <cstdio>
#include <limits>
#include <string>

#include "engine/threading/MainThread.h"
#include "scripting/binding/LuaCall.h"

namespace vg::scripting {

// Moves values between the Lua stack and C++ value types, and builds the texts of the errors
// raised when a script value does not fit. A Push leaves one new table on the stack, while a Check
// reads the value at an index and leaves the stack height as it found it. A Check that refuses a
// value throws a C++ exception, which becomes a Lua error once the C++ frames have unwound. The
// fixed-shape structs share helpers driven by name arrays, whose order must match the value arrays
// beside them. Script tables are read with raw access, so no metamethod runs in the middle of a
// conversion.
void AssertMainThread() {
  // With NDEBUG defined the assert expands to nothing, so the check exists only in builds that
  // keep asserts.
  assert(engine::IsMainThread() && "Lua is called off the main thread");
}

// The index doubles as the argument number in the text. For a method, self is #1, so the first
// argument after the colon is reported as #2.
void ThrowArgumentError(lua_State* L, int index, const char* expected) {
  throw LuaArgumentError("bad argument #" + std::to_string(index) + " (" + expected +
                         " expected, got " + luaL_typename(L, index) + ")");
}

// Expects the offending entry on top of the stack. Its type is read before the pop, since -1 names
// another value afterwards.
void ThrowBadListEntry(lua_State* L, int index, lua_Unsigned entry, const char* expected) {
  const std::string type = luaL_typename(L, -1);
  lua_pop(L, 1);
  throw LuaArgumentError("bad argument #" + std::to_string(index) + " (" + expected + " expected, entry " +
                         std::to_string(entry) + " is a " + type + ")");
}

void LuaType<engine::Vector3>::Push(lua_State* L, const engine::Vector3& v) {
  lua_createtable(L, 0, 3);
  lua_pushnumber(L, v.x);
  lua_setfield(L, -2, "x");
  lua_pushnumber(L, v.y);
  lua_setfield(L, -2, "y");
  lua_pushnumber(L, v.z);
  lua_setfield(L, -2, "z");
}

// Reads each field by its exact type: an absent field, or one holding a numeric string, stays 0.
// {x = "1", y = 2} gives (0, 2, 0).
engine::Vector3 LuaType<engine::Vector3>::Check(lua_State* L, int i) {
  if (!Is(L, i)) ThrowArgumentError(L, i, "vector table {x, y, z}");
  const int table = lua_absindex(L, i);
  float values[3] = {0, 0, 0};
  // The absolute index is needed because each push below would shift a negative one.
  const char* names[3] = {"x", "y", "z"};
  for (int k = 0; k < 3; ++k) {
    lua_pushstring(L, names[k]);
    lua_rawget(L, table);
    if (lua_type(L, -1) == LUA_TNUMBER) values[k] = static_cast<float>(lua_tonumber(L, -1));
    lua_pop(L, 1);
  }
  return {values[0], values[1], values[2]};
}

namespace {
[[noreturn]] void ThrowBadEntry(int index, const char* expected, const std::string& detail) {
  throw LuaArgumentError("bad argument #" + std::to_string(index) + " (" + expected + " expected, " + detail +
                         ")");
}
// The type is tested before lua_tostring, which would turn a number key into a string in place and
// so upset the lua_next walk that calls this. A key of 1.5 is described as "a number key".
std::string KeyText(lua_State* L, int key) {
  if (lua_type(L, key) == LUA_TSTRING) return "\"" + std::string(lua_tostring(L, key)) + "\"";
  if (lua_isinteger(L, key)) return std::to_string(lua_tointeger(L, key));
  return std::string("a ") + luaL_typename(L, key) + " key";
}
}  // namespace

void LuaType<std::vector<std::string>>::Push(lua_State* L, const std::vector<std::string>& list) {
  if (!lua_checkstack(L, 2)) throw LuaError("Lua stack overflow");
  // The cap limits only the preallocation and keeps the cast to int in range; entries beyond it
  // are still written.
  lua_createtable(L, static_cast<int>(std::min<std::size_t>(list.size(), kMaxLuaListLength)), 0);
  lua_Integer n = 0;
  for (const std::string& entry : list) {
    lua_pushlstring(L, entry.data(), entry.size());
    lua_rawseti(L, -2, ++n);
  }
}

// Nil or an absent argument gives an empty list. Entries must be real strings, as numbers are not
// converted: {"a", 5} is refused with "entry 2 is a number".
std::vector<std::string> LuaType<std::vector<std::string>>::Check(lua_State* L, int i) {
  if (lua_isnoneornil(L, i)) return {};
  if (!lua_istable(L, i)) ThrowArgumentError(L, i, "list of strings");
  const int table = lua_absindex(L, i);
  const lua_Unsigned count = lua_rawlen(L, table);
  // Tested before the reserve, so an oversized table is refused without allocating room for it.
  if (count > kMaxLuaListLength) {
    ThrowBadEntry(i, "list of strings", "got " + std::to_string(count) + " entries, at most " +
                                               std::to_string(kMaxLuaListLength) + " are accepted");
  }
  if (!lua_checkstack(L, 1)) throw LuaError("Lua stack overflow");
  std::vector<std::string> list;
  list.reserve(static_cast<std::size_t>(count));
  for (lua_Unsigned k = 1; k <= count; ++k) {
    if (lua_rawgeti(L, table, static_cast<lua_Integer>(k)) != LUA_TSTRING) {
      const std::string type = luaL_typename(L, -1);
      lua_pop(L, 1);
      ThrowBadEntry(i, "list of strings", "entry " + std::to_string(k) + " is a " + type);
    }
    std::size_t size = 0;
    const char* text = lua_tolstring(L, -1, &size);
    // The explicit size keeps strings with embedded zero bytes whole.
    list.emplace_back(text, size);
    lua_pop(L, 1);
  }
  return list;
}

// Each member becomes a key with the value true, one of the two shapes that Check reads back. The
// three slots are the table, a key and its value.
void LuaType<std::set<std::string>>::Push(lua_State* L, const std::set<std::string>& set) {
  if (!lua_checkstack(L, 3)) throw LuaError("Lua stack overflow");
  lua_createtable(L, 0, static_cast<int>(std::min<std::size_t>(set.size(), kMaxLuaListLength)));
  for (const std::string& member : set) {
    lua_pushlstring(L, member.data(), member.size());
    lua_pushboolean(L, 1);
    lua_rawset(L, -3);
  }
}

// Accepts members as keys with boolean values, as list entries, or both mixed: {a = true, b =
// false, "c"} gives a and c. A false value leaves the member out, and duplicates collapse in the
// set.
std::set<std::string> LuaType<std::set<std::string>>::Check(lua_State* L, int i) {
  if (lua_isnoneornil(L, i)) return {};
  if (!lua_istable(L, i)) ThrowArgumentError(L, i, "set of strings");
  const int table = lua_absindex(L, i);
  if (!lua_checkstack(L, 3)) throw LuaError("Lua stack overflow");
  std::set<std::string> set;
  lua_Unsigned seen = 0;
  lua_pushnil(L);
  while (lua_next(L, table) != 0) {
    // key at -2, value at -1
    std::string problem;
    if (++seen > kMaxLuaListLength) {
      problem = "more than " + std::to_string(kMaxLuaListLength) + " entries";
    } else if (lua_type(L, -2) == LUA_TSTRING) {
      if (lua_type(L, -1) != LUA_TBOOLEAN) {
        problem = "member " + KeyText(L, -2) + " is a " + luaL_typename(L, -1) + ", not a boolean";
      } else if (lua_toboolean(L, -1)) {
        std::size_t size = 0;
        // Converting the key is harmless here only because it is known to be a string already; a
        // number key would be changed in place and break the next lua_next.
        const char* text = lua_tolstring(L, -2, &size);
        set.emplace(text, size);
      }
    } else if (lua_isinteger(L, -2) && lua_type(L, -1) == LUA_TSTRING) {
      std::size_t size = 0;
      const char* text = lua_tolstring(L, -1, &size);
      set.emplace(text, size);
    } else {
      problem = "entry " + KeyText(L, -2) + " holds a " + luaL_typename(L, -1);
    }
    // Drops the value but keeps the key, which lua_next needs to find the following pair.
    lua_pop(L, 1);
    if (!problem.empty()) {
      // On a problem the key goes too, so the stack is level again before the throw.
      lua_pop(L, 1);
      ThrowBadEntry(i, "set of strings", problem);
    }
  }
  return set;
}

namespace {
// Pushes a table of the named numbers.
template <std::size_t N>
void PushNumbers(lua_State* L, const char* const (&names)[N], const float (&values)[N]) {
  // N is deduced from both arrays, so names and values of different lengths do not compile.
  lua_createtable(L, 0, static_cast<int>(N));
  for (std::size_t k = 0; k < N; ++k) {
    lua_pushnumber(L, values[k]);
    lua_setfield(L, -2, names[k]);
  }
}
// Reads the named numbers of the table at i; absent ones keep their value.
template <std::size_t N>
void ReadNumbers(lua_State* L, int i, const char* const (&names)[N], float (&values)[N]) {
  // Callers may pass a relative index, as the matrix reader does with -1; it must be fixed before
  // the first push.
  const int table = lua_absindex(L, i);
  for (std::size_t k = 0; k < N; ++k) {
    lua_pushstring(L, names[k]);
    lua_rawget(L, table);
    // A field of another type counts as absent, so the caller's initial values act as the
    // defaults.
    if (lua_type(L, -1) == LUA_TNUMBER) values[k] = static_cast<float>(lua_tonumber(L, -1));
    lua_pop(L, 1);
  }
}
constexpr const char* kVector2Names[] = {"x", "y"};
constexpr const char* kColorNames[] = {"r", "g", "b", "a"};
constexpr const char* kRectNames[] = {"x", "y", "width", "height"};
constexpr const char* kVector4Names[] = {"x", "y", "z", "w"};
}  // namespace

namespace {
constexpr const char* kVector3Names[] = {"x", "y", "z"};
template <std::size_t N>
void PushIntegers(lua_State* L, const char* const (&names)[N], const int (&values)[N]) {
  lua_createtable(L, 0, static_cast<int>(N));
  for (std::size_t k = 0; k < N; ++k) {
    lua_pushinteger(L, values[k]);
    lua_setfield(L, -2, names[k]);
  }
}
template <std::size_t N>
void ReadIntegers(lua_State* L, int i, const char* expected, const char* const (&names)[N], int (&values)[N]) {
  if (lua_type(L, i) != LUA_TTABLE) ThrowArgumentError(L, i, expected);
  const int table = lua_absindex(L, i);
  for (std::size_t k = 0; k < N; ++k) {
    lua_pushstring(L, names[k]);
    lua_rawget(L, table);
    if (!lua_isnil(L, -1)) {
      int ok = 0;
      // The type test shuts out numeric strings, which lua_tointegerx would convert. Floats with
      // an integral value pass: 3.0 reads as 3, while 2.5 leaves ok at 0.
      const lua_Integer v = lua_type(L, -1) == LUA_TNUMBER ? lua_tointegerx(L, -1, &ok) : 0;
      lua_pop(L, 1);
      // lua_Integer can be wider than int, so 2147483648 is refused here instead of being cut down
      // by the cast.
      if (!ok || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
        ThrowBadEntry(i, expected, std::string("field ") + names[k] + " is no integer in the int range");
      }
      values[k] = static_cast<int>(v);
    } else {
      lua_pop(L, 1);
    }
  }
}
}  // namespace

void LuaType<engine::Vector2Int>::Push(lua_State* L, const engine::Vector2Int& v) {
  const int values[] = {v.x, v.y};
  PushIntegers(L, kVector2Names, values);
}

engine::Vector2Int LuaType<engine::Vector2Int>::Check(lua_State* L, int i) {
  int values[] = {0, 0};
  ReadIntegers(L, i, "integer vector table {x, y}", kVector2Names, values);
  return {values[0], values[1]};
}

void LuaType<engine::Vector3Int>::Push(lua_State* L, const engine::Vector3Int& v) {
  const int values[] = {v.x, v.y, v.z};
  PushIntegers(L, kVector3Names, values);
}

// Requires a z field, so that overloads can tell this type from a two-field vector: {x = 1, y = 2}
// does not match, {x = 1, y = 2, z = 0} does.
bool LuaType<engine::Vector3Int>::Is(lua_State* L, int i) {
  if (lua_type(L, i) != LUA_TTABLE) return false;
  const int table = lua_absindex(L, i);
  lua_pushstring(L, "z");
  const bool hasZ = lua_rawget(L, table) != LUA_TNIL;
  lua_pop(L, 1);
  return hasZ;
}

// Does not ask Is, so a function without overloads also takes a table lacking z and reads it as 0.
engine::Vector3Int LuaType<engine::Vector3Int>::Check(lua_State* L, int i) {
  int values[] = {0, 0, 0};
  ReadIntegers(L, i, "integer vector table {x, y, z}", kVector3Names, values);
  return {values[0], values[1], values[2]};
}

void LuaType<engine::Vector2>::Push(lua_State* L, const engine::Vector2& v) {
  const float values[] = {v.x, v.y};
  PushNumbers(L, kVector2Names, values);
}

engine::Vector2 LuaType<engine::Vector2>::Check(lua_State* L, int i) {
  if (!Is(L, i)) ThrowArgumentError(L, i, "vector table {x, y}");
  float values[] = {0, 0};
  ReadNumbers(L, i, kVector2Names, values);
  return {values[0], values[1]};
}

void LuaType<engine::Color>::Push(lua_State* L, const engine::Color& c) {
  const float values[] = {c.r, c.g, c.b, c.a};
  PushNumbers(L, kColorNames, values);
}

engine::Color LuaType<engine::Color>::Check(lua_State* L, int i) {
  if (!Is(L, i)) ThrowArgumentError(L, i, "colour table {r, g, b, a}");
  // Alpha starts at 1, so {r = 1} is opaque red.
  float values[] = {0, 0, 0, 1};
  ReadNumbers(L, i, kColorNames, values);
  return {values[0], values[1], values[2], values[3]};
}

void LuaType<engine::Vector4>::Push(lua_State* L, const engine::Vector4& v) {
  const float values[] = {v.x, v.y, v.z, v.w};
  PushNumbers(L, kVector4Names, values);
}

engine::Vector4 LuaType<engine::Vector4>::Check(lua_State* L, int i) {
  if (!Is(L, i)) ThrowArgumentError(L, i, "vector table {x, y, z, w}");
  float values[] = {0, 0, 0, 0};
  ReadNumbers(L, i, kVector4Names, values);
  return {values[0], values[1], values[2], values[3]};
}

void LuaType<engine::Matrix4x4>::Push(lua_State* L, const engine::Matrix4x4& m) {
  if (!lua_checkstack(L, 3)) throw LuaError("Lua stack overflow");
  lua_createtable(L, 4, 0);
  // Grouped by column, not by row: in Lua, m[4].x is m03. Check rebuilds the matrix from the same
  // order.
  const engine::Vector4 columns[] = {{m.m00, m.m10, m.m20, m.m30}, {m.m01, m.m11, m.m21, m.m31},
                                     {m.m02, m.m12, m.m22, m.m32}, {m.m03, m.m13, m.m23, m.m33}};
  for (int c = 0; c < 4; ++c) {
    LuaType<engine::Vector4>::Push(L, columns[c]);
    lua_rawseti(L, -2, c + 1);
  }
}

engine::Matrix4x4 LuaType<engine::Matrix4x4>::Check(lua_State* L, int i) {
  if (!Is(L, i)) ThrowArgumentError(L, i, "matrix table {c0, c1, c2, c3} of four column tables {x, y, z, w}");
  if (!lua_checkstack(L, 2)) throw LuaError("Lua stack overflow");
  const int table = lua_absindex(L, i);
  engine::Vector4 columns[4];
  for (int c = 0; c < 4; ++c) {
    lua_rawgeti(L, table, c + 1);
    // An entry that is not a table leaves its column as default-constructed; missing numbers
    // inside a column table become 0.
    if (lua_type(L, -1) == LUA_TTABLE) {
      float values[] = {0, 0, 0, 0};
      ReadNumbers(L, -1, kVector4Names, values);
      columns[c] = {values[0], values[1], values[2], values[3]};
    }
    lua_pop(L, 1);
  }
  return {columns[0], columns[1], columns[2], columns[3]};
}

void LuaType<engine::Rect>::Push(lua_State* L, const engine::Rect& r) {
  const float values[] = {r.x, r.y, r.width, r.height};
  PushNumbers(L, kRectNames, values);
}

engine::Rect LuaType<engine::Rect>::Check(lua_State* L, int i) {
  if (!Is(L, i)) ThrowArgumentError(L, i, "rect table {x, y, width, height}");
  float values[] = {0, 0, 0, 0};
  ReadNumbers(L, i, kRectNames, values);
  return {values[0], values[1], values[2], values[3]};
}

std::string ErrorMessageAt(lua_State* L, int index) {
  std::size_t size = 0;
  // lua_tolstring runs first and converts a number in place, so the type test then sees a string:
  // error code 42 yields "42", and the stack slot is changed. Other types give null and are
  // described below.
  if (const char* text = lua_tolstring(L, index, &size); text != nullptr && lua_type(L, index) == LUA_TSTRING) {
    return std::string(text, size);
  }
  if (ToObjectHandle(L, index) != nullptr) return "(error object is an engine object)";
  return std::string("(error object is a ") + luaL_typename(L, index) + " value)";
}

// Yields type names only, such as "userdata, number"; with first = 1 a method's self is included.
std::string DescribeArguments(lua_State* L, int first) {
  std::string text;
  for (int i = first; i <= lua_gettop(L); ++i) {
    if (!text.empty()) text += ", ";
    text += luaL_typename(L, i);
  }
  return text;
}

std::string LuaVarArgs::ToString(int i) const {
  // i counts from 0, and a position past the last argument reads as LUA_TNONE, hence "nil".
  const int index = first + i;
  switch (lua_type(L, index)) {
    case LUA_TNONE:
    case LUA_TNIL: return "nil";
    case LUA_TBOOLEAN: return lua_toboolean(L, index) ? "true" : "false";
    case LUA_TNUMBER:
      if (lua_isinteger(L, index)) return std::to_string(lua_tointeger(L, index));
      else {
        char buffer[64];
        // A float with an integral value prints without a fraction, so 3.0 becomes "3", unlike
        // Lua's own tostring.
        std::snprintf(buffer, sizeof buffer, "%.14g", lua_tonumber(L, index));
        return buffer;
      }
    case LUA_TSTRING: {
      std::size_t size = 0;
      const char* text = lua_tolstring(L, index, &size);
      return std::string(text, size);
    }
    default: {
      if (const auto* handle = ToObjectHandle(L, index)) {
        if (engine::Object* object = handle->Get()) return object->GetName();
        // The handle exists but its object is gone.
        return "null";
      }
      char buffer[64];
      std::snprintf(buffer, sizeof buffer, "%s: %p", luaL_typename(L, index), lua_topointer(L, index));
      return buffer;
    }
  }
}

void PushBoundFunction(lua_State* L, lua_CFunction fn, std::string_view name) {
  lua_pushlstring(L, name.data(), name.size());
  // Takes the name off the stack as upvalue 1, so the net effect is one pushed closure.
  lua_pushcclosure(L, fn, 1);
}

}  // namespace vg::scripting
