// Lua tables to dynamic messages. Type errors name the field, so a script can tell which of its
// values was wrong.

#include <lua.hpp>

#include <cmath>
#include <limits>
#include <string>

#include "scripting/modules/LuaModuleGuard.h"
#include "scripting/modules/ProtobufCodec.h"

namespace vg::scripting::protobuf_module {
namespace {

namespace pb = google::protobuf;
using modules::ModuleError;
using FD = pb::FieldDescriptor;

[[noreturn]] void Fail(const FD& field, const std::string& what) {
  throw ModuleError("field '" + field.full_name() + "': " + what);
}

std::string TypeOf(lua_State* L, int index) { return luaL_typename(L, index); }

// An integer from a Lua integer or an integral float.
lua_Integer ToInteger(lua_State* L, int index, const FD& field) {
  int isInteger = 0;
  const lua_Integer value = lua_tointegerx(L, index, &isInteger);
  if (!isInteger || lua_type(L, index) != LUA_TNUMBER) {
    Fail(field, "integer expected, got " + (lua_type(L, index) == LUA_TNUMBER
                                                ? std::string("non-integral number")
                                                : TypeOf(L, index)));
  }
  return value;
}

template <class T>
T InRange(lua_Integer value, const FD& field) {
  if (value < static_cast<lua_Integer>(std::numeric_limits<T>::min()) ||
      value > static_cast<lua_Integer>(std::numeric_limits<T>::max())) {
    Fail(field, "value " + std::to_string(value) + " out of range");
  }
  return static_cast<T>(value);
}

double ToNumber(lua_State* L, int index, const FD& field) {
  if (lua_type(L, index) != LUA_TNUMBER) Fail(field, "number expected, got " + TypeOf(L, index));
  return lua_tonumber(L, index);
}

std::string ToBytes(lua_State* L, int index, const FD& field) {
  if (lua_type(L, index) != LUA_TSTRING) Fail(field, "string expected, got " + TypeOf(L, index));
  std::size_t length = 0;
  const char* text = lua_tolstring(L, index, &length);
  return std::string(text, length);
}

bool IsValidUtf8(const std::string& text) {
  std::size_t i = 0;
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  while (i < text.size()) {
    const unsigned char c = s[i];
    int extra = 0;
    std::uint32_t code = 0;
    if (c < 0x80) { ++i; continue; }
    if ((c & 0xE0) == 0xC0) { extra = 1; code = c & 0x1F; }
    else if ((c & 0xF0) == 0xE0) { extra = 2; code = c & 0x0F; }
    else if ((c & 0xF8) == 0xF0) { extra = 3; code = c & 0x07; }
    else return false;
    if (i + static_cast<std::size_t>(extra) >= text.size()) return false;
    for (int k = 1; k <= extra; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return false;
      code = (code << 6) | (s[i + k] & 0x3F);
    }
    static constexpr std::uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    if (code < kMinimum[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      return false;
    }
    i += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}

int ToEnum(lua_State* L, int index, const FD& field) {
  const pb::EnumDescriptor* type = field.enum_type();
  if (lua_type(L, index) == LUA_TSTRING) {
    const pb::EnumValueDescriptor* value = type->FindValueByName(lua_tostring(L, index));
    if (value == nullptr) Fail(field, std::string("unknown enum name '") + lua_tostring(L, index) + "'");
    return value->number();
  }
  const int number = InRange<std::int32_t>(ToInteger(L, index, field), field);
  // Closed (proto2) enums have no room for unknown numbers.
  if (type->file()->syntax() == pb::FileDescriptor::SYNTAX_PROTO2 && type->FindValueByNumber(number) == nullptr) {
    Fail(field, "unknown enum number " + std::to_string(number));
  }
  return number;
}

// Sets (or, for repeated fields, appends) the value at `index` of the Lua stack.
void StoreValue(lua_State* L, int index, pb::Message& message, const FD& field, int depth) {
  const pb::Reflection& r = *message.GetReflection();
  const bool rep = field.is_repeated();
  switch (field.cpp_type()) {
    case FD::CPPTYPE_INT32: {
      const auto v = InRange<std::int32_t>(ToInteger(L, index, field), field);
      rep ? r.AddInt32(&message, &field, v) : r.SetInt32(&message, &field, v);
      return;
    }
    case FD::CPPTYPE_UINT32: {
      const auto v = InRange<std::uint32_t>(ToInteger(L, index, field), field);
      rep ? r.AddUInt32(&message, &field, v) : r.SetUInt32(&message, &field, v);
      return;
    }
    case FD::CPPTYPE_INT64: {
      const auto v = static_cast<std::int64_t>(ToInteger(L, index, field));
      rep ? r.AddInt64(&message, &field, v) : r.SetInt64(&message, &field, v);
      return;
    }
    case FD::CPPTYPE_UINT64: {
      const auto v = static_cast<std::uint64_t>(ToInteger(L, index, field));
      rep ? r.AddUInt64(&message, &field, v) : r.SetUInt64(&message, &field, v);
      return;
    }
    case FD::CPPTYPE_DOUBLE: {
      const double v = ToNumber(L, index, field);
      rep ? r.AddDouble(&message, &field, v) : r.SetDouble(&message, &field, v);
      return;
    }
    case FD::CPPTYPE_FLOAT: {
      const auto v = static_cast<float>(ToNumber(L, index, field));
      rep ? r.AddFloat(&message, &field, v) : r.SetFloat(&message, &field, v);
      return;
    }
    case FD::CPPTYPE_BOOL: {
      if (lua_type(L, index) != LUA_TBOOLEAN) Fail(field, "boolean expected, got " + TypeOf(L, index));
      const bool v = lua_toboolean(L, index) != 0;
      rep ? r.AddBool(&message, &field, v) : r.SetBool(&message, &field, v);
      return;
    }
    case FD::CPPTYPE_ENUM: {
      const int v = ToEnum(L, index, field);
      rep ? r.AddEnumValue(&message, &field, v) : r.SetEnumValue(&message, &field, v);
      return;
    }
    case FD::CPPTYPE_STRING: {
      std::string v = ToBytes(L, index, field);
      if (field.type() == FD::TYPE_STRING && field.file()->syntax() == pb::FileDescriptor::SYNTAX_PROTO3 && !IsValidUtf8(v)) {
        Fail(field, "invalid UTF-8 in string");
      }
      rep ? r.AddString(&message, &field, std::move(v)) : r.SetString(&message, &field, std::move(v));
      return;
    }
    case FD::CPPTYPE_MESSAGE: {
      if (lua_type(L, index) != LUA_TTABLE) Fail(field, "table expected, got " + TypeOf(L, index));
      pb::Message* child = rep ? r.AddMessage(&message, &field) : r.MutableMessage(&message, &field);
      TableToMessage(L, index, *child, depth + 1);
      return;
    }
  }
}

void StoreMap(lua_State* L, int index, pb::Message& message, const FD& field, int depth) {
  const pb::Descriptor* entryType = field.message_type();
  const FD& keyField = *entryType->map_key();
  const FD& valueField = *entryType->map_value();
  lua_pushnil(L);
  while (lua_next(L, index) != 0) {
    pb::Message* entry = message.GetReflection()->AddMessage(&message, &field);
    StoreValue(L, lua_gettop(L) - 1, *entry, keyField, depth + 1);
    StoreValue(L, lua_gettop(L), *entry, valueField, depth + 1);
    lua_pop(L, 1);
  }
}

void StoreField(lua_State* L, int index, pb::Message& message, const FD& field, int depth) {
  if (!field.is_repeated()) {
    StoreValue(L, index, message, field, depth);
    return;
  }
  if (lua_type(L, index) != LUA_TTABLE) Fail(field, "table expected, got " + TypeOf(L, index));
  if (field.is_map()) {
    StoreMap(L, index, message, field, depth);
    return;
  }
  const lua_Integer count = static_cast<lua_Integer>(lua_rawlen(L, index));
  for (lua_Integer i = 1; i <= count; ++i) {
    lua_rawgeti(L, index, i);
    StoreValue(L, lua_gettop(L), message, field, depth);
    lua_pop(L, 1);
  }
}

}  // namespace

void TableToMessage(lua_State* L, int index, pb::Message& message, int depth) {
  if (depth > kMaxDepth) {
    throw ModuleError("nesting deeper than " + std::to_string(kMaxDepth) + " levels");
  }
  modules::EnsureStack(L, 6);
  index = lua_absindex(L, index);
  const pb::Descriptor& type = *message.GetDescriptor();
  lua_pushnil(L);
  while (lua_next(L, index) != 0) {
    if (lua_type(L, -2) != LUA_TSTRING) {
      throw ModuleError("message " + type.full_name() + ": field names must be strings, got " +
                        TypeOf(L, -2));
    }
    const FD* field = type.FindFieldByName(lua_tostring(L, -2));
    if (field == nullptr) {
      throw ModuleError("message " + type.full_name() + " has no field '" +
                        std::string(lua_tostring(L, -2)) + "'");
    }
    StoreField(L, lua_gettop(L), message, *field, depth);
    lua_pop(L, 1);
  }
}

}  // namespace vg::scripting::protobuf_module
