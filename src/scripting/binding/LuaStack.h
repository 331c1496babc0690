#pragma once
// Conversions between C++ values and the Lua stack, one LuaType<T> per kind:
//   Push(L, value)   pushes one value
//   Is(L, index)     whether the value at index converts (used to choose between overloads)
//   Check(L, index)  converts or throws LuaArgumentError (never raises a Lua error)
// Kinds: bool, integers, floats, enums (as integers), strings, byte arrays (as Lua strings),
// engine objects (T*, Ref<T>), Vector3 (a table {x, y, z}), Vector2Int and Vector3Int (tables of
// integers {x, y} and {x, y, z}), Vector4 (a table {x, y, z, w}),
// Matrix4x4 (an array of its four columns, each a Vector4), LuaRef, LuaTable, LuaFunction<>,
// std::optional<T> (nil for nothing), lists of strings (an array {"a", "b"}), sets of strings
// (a table {a = true, b = true}) and script values kept below the scripting layer
// (core::ScriptValue: any Lua value, nil as the empty value), arrays of any other convertible
// value, Required<T> (an engine object that must be given and alive) and Guarded<T> (one that may
// be missing).

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <lua.hpp>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector3Int.h"
#include "engine/math/Vector4.h"
#include "engine/object/Object.h"
#include "core/messaging/ScriptValue.h"
#include "engine/object/TypeRegistry.h"
#include "scripting/binding/LuaError.h"
#include "scripting/binding/LuaRef.h"
#include "scripting/binding/ObjectHandle.h"

namespace vg::scripting {

// Bytes that travel as a Lua string.
using ByteArray = std::vector<std::uint8_t>;

[[noreturn]] void ThrowArgumentError(lua_State* L, int index, const char* expected);
// "bad argument #<index> (<expected> expected, entry <entry> is a <type of the value on top>)";
// pops that value first.
[[noreturn]] void ThrowBadListEntry(lua_State* L, int index, lua_Unsigned entry, const char* expected);
// The name scripts know the class by ("Scenode"), or its C++ name when it is not bound.
std::string ScriptClassName(const std::type_info& type);

template <class T, class Enable = void>
struct LuaType;

template <>
struct LuaType<bool> {
  static void Push(lua_State* L, bool v) noexcept { lua_pushboolean(L, v ? 1 : 0); }
  static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TBOOLEAN; }
  static bool Check(lua_State* L, int i) {
    if (!Is(L, i) && !lua_isnoneornil(L, i)) ThrowArgumentError(L, i, "boolean");
    return lua_toboolean(L, i) != 0;
  }
};

template <class T>
struct LuaType<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static void Push(lua_State* L, T v) noexcept { lua_pushinteger(L, static_cast<lua_Integer>(v)); }
  static bool Is(lua_State* L, int i) {
    if (lua_isinteger(L, i)) return true;
    if (lua_type(L, i) != LUA_TNUMBER) return false;
    lua_Number n = lua_tonumber(L, i);
    return n == static_cast<lua_Number>(static_cast<lua_Integer>(n));
  }
  static T Check(lua_State* L, int i) {
    int ok = 0;
    lua_Integer v = lua_type(L, i) == LUA_TNUMBER ? lua_tointegerx(L, i, &ok) : 0;
    if (!ok) ThrowArgumentError(L, i, "integer");
    return InRange(L, i, v);
  }
  // The integer v read at i as a T, refused when it does not fit.
  static T InRange(lua_State* L, int i, lua_Integer v) {
    if constexpr (sizeof(T) < sizeof(lua_Integer) || std::is_unsigned_v<T>) {
      if (v < static_cast<lua_Integer>(std::numeric_limits<T>::min()) ||
          (std::numeric_limits<T>::max() <= std::numeric_limits<lua_Integer>::max() &&
           v > static_cast<lua_Integer>(std::numeric_limits<T>::max()))) {
        ThrowArgumentError(L, i, "integer in range");
      }
    }
    return static_cast<T>(v);
  }
};

template <class T>
struct LuaType<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static void Push(lua_State* L, T v) noexcept { lua_pushnumber(L, static_cast<lua_Number>(v)); }
  static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER; }
  static T Check(lua_State* L, int i) {
    if (!Is(L, i)) ThrowArgumentError(L, i, "number");
    return static_cast<T>(lua_tonumber(L, i));
  }
};

template <class T>
struct LuaType<T, std::enable_if_t<std::is_enum_v<T>>> {
  using U = std::underlying_type_t<T>;
  static void Push(lua_State* L, T v) noexcept { LuaType<U>::Push(L, static_cast<U>(v)); }
  static bool Is(lua_State* L, int i) { return LuaType<U>::Is(L, i); }
  static T Check(lua_State* L, int i) { return static_cast<T>(LuaType<U>::Check(L, i)); }
};

template <>
struct LuaType<std::string_view> {
  static void Push(lua_State* L, std::string_view v) noexcept { lua_pushlstring(L, v.data(), v.size()); }
  static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
  // The view lives as long as the Lua value stays on the stack.
  static std::string_view Check(lua_State* L, int i) {
    if (!Is(L, i)) ThrowArgumentError(L, i, "string");
    std::size_t size = 0;
    const char* text = lua_tolstring(L, i, &size);
    return {text, size};
  }
};

template <>
struct LuaType<std::string> {
  static void Push(lua_State* L, const std::string& v) noexcept { lua_pushlstring(L, v.data(), v.size()); }
  static bool Is(lua_State* L, int i) { return LuaType<std::string_view>::Is(L, i); }
  static std::string Check(lua_State* L, int i) {
    return std::string(LuaType<std::string_view>::Check(L, i));
  }
};

template <>
struct LuaType<const char*> {
  static void Push(lua_State* L, const char* v) noexcept { lua_pushstring(L, v); }
};

template <>
struct LuaType<ByteArray> {
  static void Push(lua_State* L, const ByteArray& v) {
    lua_pushlstring(L, reinterpret_cast<const char*>(v.data()), v.size());
  }
  static bool Is(lua_State* L, int i) { return LuaType<std::string_view>::Is(L, i); }
  static ByteArray Check(lua_State* L, int i) {
    std::string_view bytes = LuaType<std::string_view>::Check(L, i);
    return ByteArray(bytes.begin(), bytes.end());
  }
};

// Lists of strings travel as Lua arrays {"a", "b"}, copied both ways; nil reads as an empty
// list. Every entry from 1 to the array's length must be a string (a number is refused rather
// than turned into its text), and a list longer than kMaxLuaListLength is refused.
inline constexpr lua_Unsigned kMaxLuaListLength = lua_Unsigned{1} << 20;

template <>
struct LuaType<std::vector<std::string>> {
  static void Push(lua_State* L, const std::vector<std::string>& list);
  static bool Is(lua_State* L, int i) { return lua_istable(L, i) || lua_isnoneornil(L, i); }
  static std::vector<std::string> Check(lua_State* L, int i);
};

// Sets of strings travel as Lua tables whose keys are the members ({a = true}); a key whose
// value is false is no member. A plain array of strings is read as a set as well, so
// `set = {}` and `set = {"a", "b"}` both work; any other key or value is refused. nil reads as
// the empty set. Pushed sets are new tables: changing one changes nothing in C++.
template <>
struct LuaType<std::set<std::string>> {
  static void Push(lua_State* L, const std::set<std::string>& set);
  static bool Is(lua_State* L, int i) { return lua_istable(L, i) || lua_isnoneornil(L, i); }
  static std::set<std::string> Check(lua_State* L, int i);
};

template <>
struct LuaType<engine::Vector3> {
  static void Push(lua_State* L, const engine::Vector3& v);
  static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TTABLE; }
  static engine::Vector3 Check(lua_State* L, int i);
};

// UI values as tables: Vector2 {x, y}, Color {r, g, b, a} (a defaults to 1), Rect
// {x, y, width, height}. Missing or non-number fields read as 0.
template <>
struct LuaType<engine::Vector2> {
  static void Push(lua_State* L, const engine::Vector2& v);
  static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TTABLE; }
  static engine::Vector2 Check(lua_State* L, int i);
};

template <>
struct LuaType<engine::Color> {
  static void Push(lua_State* L, const engine::Color& c);
  static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TTABLE; }
  static engine::Color Check(lua_State* L, int i);
};

// Grid vectors as tables of integers; missing fields read as 0, a field with a fraction or out of
// the int range is refused. A Vector3Int is a table with a z field, so that an overload taking a
// Vector3Int can stand before one taking a Vector2Int.
template <>
struct LuaType<engine::Vector2Int> {
  static void Push(lua_State* L, const engine::Vector2Int& v);
  static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TTABLE; }
  static engine::Vector2Int Check(lua_State* L, int i);
};

template <>
struct LuaType<engine::Vector3Int> {
  static void Push(lua_State* L, const engine::Vector3Int& v);
  static bool Is(lua_State* L, int i);
  static engine::Vector3Int Check(lua_State* L, int i);
};

// Shader vectors as {x, y, z, w}; matrices as {c0, c1, c2, c3}, four such column tables.
// Missing or non-number fields read as 0.
template <>
struct LuaType<engine::Vector4> {
  static void Push(lua_State* L, const engine::Vector4& v);
  static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TTABLE; }
  static engine::Vector4 Check(lua_State* L, int i);
};

template <>
struct LuaType<engine::Matrix4x4> {
  static void Push(lua_State* L, const engine::Matrix4x4& m);
  static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TTABLE; }
  static engine::Matrix4x4 Check(lua_State* L, int i);
};

template <>
struct LuaType<engine::Rect> {
  static void Push(lua_State* L, const engine::Rect& r);
  static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TTABLE; }
  static engine::Rect Check(lua_State* L, int i);
};

// Engine objects by pointer: nil is nullptr; a destroyed object is refused.
template <class T>
struct LuaType<T*, std::enable_if_t<std::is_base_of_v<engine::Object, T>>> {
  static void Push(lua_State* L, T* v) { PushObject(L, const_cast<std::remove_const_t<T>*>(v)); }
  static bool Is(lua_State* L, int i) { return lua_isnil(L, i) || IsHandle(ToObjectHandle(L, i)); }
  // Whether the object handle (nullptr for a value that is no object) converts: a destroyed
  // object does, so that Check names it.
  static bool IsHandle(const engine::Ref<engine::Object>* handle) {
    if (handle == nullptr) return false;
    engine::Object* object = handle->Get();
    return object == nullptr || dynamic_cast<T*>(object) != nullptr;
  }
  static T* Check(lua_State* L, int i) {
    const int type = lua_type(L, i);
    if (type == LUA_TNIL || type == LUA_TNONE) return nullptr;
    return FromHandle(L, i, type == LUA_TUSERDATA ? ObjectHandleOfUserdata(L, i) : nullptr);
  }
  // The converted value of a live object already cast to T.
  using Pointee = T;
  static T* FromPointer(T* object) { return object; }
  // Check for the value at i whose handle was looked up already (nullptr: no object).
  static T* FromHandle(lua_State* L, int i, const engine::Ref<engine::Object>* handle) {
    engine::Object* object = handle != nullptr ? handle->Get() : nullptr;
    if (T* cast = dynamic_cast<T*>(object)) return cast;
    Refuse(L, i, handle);
  }

 private:
  // The error for a value at `i` that is no live T (`handle` is null when it is no object).
  [[noreturn, gnu::noinline, gnu::cold]] static void Refuse(lua_State* L, int i,
                                                            const engine::Ref<engine::Object>* handle) {
    if (handle == nullptr) ThrowArgumentError(L, i, "object");
    if (handle->Get() == nullptr) {
      throw LuaArgumentError("bad argument #" + std::to_string(i) +
                             " (the object has been destroyed, instance id " +
                             std::to_string(handle->GetInstanceID()) + ")");
    }
    ThrowArgumentError(L, i, ScriptClassName(typeid(T)).c_str());
  }
};

// An engine object argument that the function cannot do without: nil (or a missing argument)
// and a destroyed object are refused with the bad-argument error, so the callee never sees null.
template <class T>
class Required {
 public:
  explicit Required(T* object) : m_Object(object) {}
  T* get() const { return m_Object; }
  T* operator->() const { return m_Object; }
  T& operator*() const { return *m_Object; }
  operator T*() const { return m_Object; }  // NOLINT(google-explicit-constructor)

 private:
  T* m_Object;
};

template <class T>
struct LuaType<Required<T>> {
  static void Push(lua_State* L, const Required<T>& v) { LuaType<T*>::Push(L, v.get()); }
  // nil converts too (when choosing an overload) so that Check names what is missing.
  static bool Is(lua_State* L, int i) { return LuaType<T*>::Is(L, i); }
  static bool IsHandle(const engine::Ref<engine::Object>* handle) { return LuaType<T*>::IsHandle(handle); }
  static Required<T> Check(lua_State* L, int i) {
    if (lua_isnoneornil(L, i)) ThrowArgumentError(L, i, ScriptClassName(typeid(T)).c_str());
    return Required<T>(LuaType<T*>::Check(L, i));
  }
  using Pointee = T;
  static Required<T> FromPointer(T* object) { return Required<T>(object); }
  static Required<T> FromHandle(lua_State* L, int i, const engine::Ref<engine::Object>* handle) {
    return Required<T>(LuaType<T*>::FromHandle(L, i, handle));
  }
};

// An engine object argument that may be missing: nil and a destroyed object both come through
// as null (a guarded function then does nothing or returns its neutral value); any other value
// that is no T is refused. Valid for the call only.
template <class T>
class Guarded {
 public:
  explicit Guarded(T* object) : m_Object(object) {}
  T* get() const { return m_Object; }
  T* operator->() const { return m_Object; }
  explicit operator bool() const { return m_Object != nullptr; }

 private:
  T* m_Object;
};

template <class T>
struct LuaType<Guarded<T>> {
  static bool Is(lua_State* L, int i) { return LuaType<T*>::Is(L, i); }
  static bool IsHandle(const engine::Ref<engine::Object>* handle) { return LuaType<T*>::IsHandle(handle); }
  static Guarded<T> Check(lua_State* L, int i) {
    const int type = lua_type(L, i);
    if (type == LUA_TNIL || type == LUA_TNONE) return Guarded<T>(nullptr);
    return FromHandle(L, i, type == LUA_TUSERDATA ? ObjectHandleOfUserdata(L, i) : nullptr);
  }
  using Pointee = T;
  static Guarded<T> FromPointer(T* object) { return Guarded<T>(object); }
  static Guarded<T> FromHandle(lua_State* L, int i, const engine::Ref<engine::Object>* handle) {
    if (handle != nullptr && !handle->IsAlive()) return Guarded<T>(nullptr);
    return Guarded<T>(LuaType<T*>::FromHandle(L, i, handle));
  }
};

template <class T>
struct LuaType<engine::Ref<T>> {
  static void Push(lua_State* L, const engine::Ref<T>& v) { PushObject(L, v.Get()); }
  static bool Is(lua_State* L, int i) { return LuaType<T*>::Is(L, i); }
  static bool IsHandle(const engine::Ref<engine::Object>* handle) { return LuaType<T*>::IsHandle(handle); }
  // Destroyed objects come through as dead references, so the callee can see IsNull itself.
  static engine::Ref<T> Check(lua_State* L, int i) {
    if (lua_isnoneornil(L, i)) return nullptr;
    const engine::Ref<engine::Object>* handle = ToObjectHandle(L, i);
    if (handle == nullptr) ThrowArgumentError(L, i, "object");
    return FromHandle(L, i, handle);
  }
  using Pointee = T;
  static engine::Ref<T> FromPointer(T* object) { return engine::Ref<T>(object); }
  static engine::Ref<T> FromHandle(lua_State* L, int i, const engine::Ref<engine::Object>* handle) {
    if (handle != nullptr && !handle->IsAlive()) return nullptr;
    return engine::Ref<T>(LuaType<T*>::FromHandle(L, i, handle));
  }
};

// Arrays of any other convertible value travel as Lua arrays {v1, v2, ...}, copied both ways; nil
// reads as an empty array, every entry from 1 to the length must convert, and an array longer
// than kMaxLuaListLength is refused.
template <class T>
struct LuaType<std::vector<T>, std::enable_if_t<!std::is_same_v<T, std::string> && !std::is_same_v<T, std::uint8_t> &&
                                                !std::is_same_v<T, bool>>> {
  static void Push(lua_State* L, const std::vector<T>& list) {
    if (!lua_checkstack(L, 3)) throw LuaError("Lua stack overflow");
    lua_createtable(L, static_cast<int>(std::min<std::size_t>(list.size(), kMaxLuaListLength)), 0);
    lua_Integer n = 0;
    for (const T& entry : list) {
      PushEntry(L, entry);
      lua_rawseti(L, -2, ++n);
    }
  }
  static bool Is(lua_State* L, int i) { return lua_istable(L, i) || lua_isnoneornil(L, i); }
  static std::vector<T> Check(lua_State* L, int i) {
    if (lua_isnoneornil(L, i)) return {};
    if (!lua_istable(L, i)) ThrowArgumentError(L, i, "array");
    const int table = lua_absindex(L, i);
    const lua_Unsigned count = lua_rawlen(L, table);
    if (count > kMaxLuaListLength) {
      throw LuaArgumentError("bad argument #" + std::to_string(i) + " (array expected, got " + std::to_string(count) +
                             " entries, at most " + std::to_string(kMaxLuaListLength) + " are accepted)");
    }
    if (!lua_checkstack(L, 3)) throw LuaError("Lua stack overflow");
    std::vector<T> list;
    list.reserve(static_cast<std::size_t>(count));
    for (lua_Unsigned k = 1; k <= count; ++k) {
      lua_rawgeti(L, table, static_cast<lua_Integer>(k));
      if (!LuaType<T>::Is(L, -1) || lua_isnil(L, -1)) ThrowBadListEntry(L, i, k, "array");
      try {
        list.push_back(LuaType<T>::Check(L, -1));
      } catch (const LuaArgumentError&) {
        ThrowBadListEntry(L, i, k, "array");
      }
      lua_pop(L, 1);
    }
    return list;
  }

 private:
  static void PushEntry(lua_State* L, const T& entry);
};

template <>
struct LuaType<LuaRef> {
  static void Push(lua_State* L, const LuaRef& v) { v.Push(L); }
  static bool Is(lua_State*, int) { return true; }
  static LuaRef Check(lua_State* L, int i) { return LuaRef(L, i); }
};

// The scripting layer's holder inside a core::ScriptValue.
class LuaScriptValueHolder final : public core::ScriptValue::Holder {
 public:
  explicit LuaScriptValueHolder(LuaRef ref) : m_Ref(std::move(ref)) {}
  const LuaRef& Ref() const { return m_Ref; }

 private:
  LuaRef m_Ref;
};

// The Lua handle inside a script value; null for the empty value or one not made here.
inline const LuaRef* LuaRefOf(const core::ScriptValue& value) {
  const auto* holder = dynamic_cast<const LuaScriptValueHolder*>(value.holder());
  return holder ? &holder->Ref() : nullptr;
}

// A script value holding the Lua value that `ref` references; empty for an empty or nil ref.
inline core::ScriptValue ToScriptValue(LuaRef ref) {
  if (!ref.IsValid() || ref.Type() == LUA_TNIL) return {};
  return core::ScriptValue(std::make_shared<const LuaScriptValueHolder>(std::move(ref)));
}

template <>
struct LuaType<core::ScriptValue> {
  static void Push(lua_State* L, const core::ScriptValue& v) {
    if (const LuaRef* ref = LuaRefOf(v)) ref->Push(L);
    else lua_pushnil(L);
  }
  static bool Is(lua_State*, int) { return true; }
  static core::ScriptValue Check(lua_State* L, int i) {
    if (lua_isnoneornil(L, i)) return {};
    return ToScriptValue(LuaRef(L, i));
  }
};

template <>
struct LuaType<LuaTable> {
  static void Push(lua_State* L, const LuaTable& v) { v.Push(L); }
  static bool Is(lua_State* L, int i) { return lua_istable(L, i) || lua_isnil(L, i); }
  static LuaTable Check(lua_State* L, int i) {
    if (lua_isnoneornil(L, i)) return LuaTable();
    if (!lua_istable(L, i)) ThrowArgumentError(L, i, "table");
    return LuaTable(LuaRef(L, i));
  }
};

template <class T>
struct LuaType<std::optional<T>> {
  static void Push(lua_State* L, const std::optional<T>& v) {
    if (v) LuaType<T>::Push(L, *v);
    else lua_pushnil(L);
  }
  static bool Is(lua_State* L, int i) { return lua_isnoneornil(L, i) || LuaType<T>::Is(L, i); }
  static std::optional<T> Check(lua_State* L, int i) {
    if (lua_isnoneornil(L, i)) return std::nullopt;
    return LuaType<T>::Check(L, i);
  }
};

// Values are pushed by their decayed type; string literals and char arrays as strings. Numbers,
// booleans and strings are pushed without any C++ exception (a Lua memory error is a longjmp).
template <class T>
using PushedType = std::conditional_t<std::is_same_v<std::decay_t<T>, char*>, const char*, std::decay_t<T>>;

template <class T>
void PushValue(lua_State* L, const T& value) noexcept(noexcept(LuaType<PushedType<T>>::Push(L, value))) {
  LuaType<PushedType<T>>::Push(L, value);
}

template <class T>
void LuaType<std::vector<T>, std::enable_if_t<!std::is_same_v<T, std::string> && !std::is_same_v<T, std::uint8_t> &&
                                              !std::is_same_v<T, bool>>>::PushEntry(lua_State* L, const T& entry) {
  PushValue(L, entry);
}

// LuaTable's field access, here because it needs the conversions.
template <class T>
void LuaTable::Set(std::string_view key, const T& value) const {
  lua_State* L = m_Ref.State();
  if (L == nullptr) return;
  m_Ref.Push(L);
  lua_pushlstring(L, key.data(), key.size());
  PushValue(L, value);
  lua_rawset(L, -3);
  lua_pop(L, 1);
}

template <class T>
std::optional<T> ConvertAndPop(lua_State* L) {
  std::optional<T> result;
  if (!lua_isnil(L, -1) && LuaType<T>::Is(L, -1)) {
    try {
      result = LuaType<T>::Check(L, -1);
    } catch (const LuaError&) {
      result.reset();
    }
  }
  lua_pop(L, 1);
  return result;
}

template <class T>
std::optional<T> LuaTable::Get(std::string_view key) const {
  lua_State* L = m_Ref.State();
  if (L == nullptr) return std::nullopt;
  m_Ref.Push(L);
  lua_pushlstring(L, key.data(), key.size());
  lua_rawget(L, -2);
  lua_remove(L, -2);
  return ConvertAndPop<T>(L);
}

template <class Visit>
void LuaTable::ForEach(Visit&& visit) const {
  lua_State* L = m_Ref.State();
  if (L == nullptr) return;
  if (!lua_checkstack(L, 4)) throw LuaError("Lua stack overflow");
  const int base = lua_gettop(L);
  m_Ref.Push(L);
  if (!lua_istable(L, -1)) {
    lua_settop(L, base);
    return;
  }
  const int table = base + 1;
  try {
    lua_pushnil(L);
    for (lua_Unsigned seen = 0; seen < kMaxLuaListLength && lua_next(L, table) != 0; ++seen) {
      const bool more = visit(L, table + 1, table + 2);
      lua_settop(L, table + 1);
      if (!more) break;
    }
  } catch (...) {
    lua_settop(L, base);
    throw;
  }
  lua_settop(L, base);
}

template <class T>
std::optional<T> LuaTable::GetPath(std::string_view path) const {
  lua_State* L = PushPath(path);
  if (L == nullptr) return std::nullopt;
  return ConvertAndPop<T>(L);
}

}  // namespace vg::scripting
