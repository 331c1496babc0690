// Dynamic messages to Lua tables.

#include <lua.hpp>

#include <string>

#include "scripting/modules/LuaModuleGuard.h"
#include "scripting/modules/ProtobufCodec.h"

namespace vg::scripting::protobuf_module {
namespace {

namespace pb = google::protobuf;
using modules::ModuleError;
using FD = pb::FieldDescriptor;

// Pushes one value: the singular value when `element` is -1, else that repeated element.
void PushValue(lua_State* L, const pb::Message& message, const FD& field, int element, int depth) {
  const pb::Reflection& r = *message.GetReflection();
  const bool rep = element >= 0;
  switch (field.cpp_type()) {
    case FD::CPPTYPE_INT32:
      lua_pushinteger(L, rep ? r.GetRepeatedInt32(message, &field, element) : r.GetInt32(message, &field));
      return;
    case FD::CPPTYPE_UINT32:
      lua_pushinteger(L, rep ? r.GetRepeatedUInt32(message, &field, element) : r.GetUInt32(message, &field));
      return;
    case FD::CPPTYPE_INT64:
      lua_pushinteger(L, rep ? r.GetRepeatedInt64(message, &field, element) : r.GetInt64(message, &field));
      return;
    case FD::CPPTYPE_UINT64:
      // Wraps above the signed range, the same bits as on the wire.
      lua_pushinteger(L, static_cast<lua_Integer>(rep ? r.GetRepeatedUInt64(message, &field, element)
                                                      : r.GetUInt64(message, &field)));
      return;
    case FD::CPPTYPE_DOUBLE:
      lua_pushnumber(L, rep ? r.GetRepeatedDouble(message, &field, element) : r.GetDouble(message, &field));
      return;
    case FD::CPPTYPE_FLOAT:
      lua_pushnumber(L, rep ? r.GetRepeatedFloat(message, &field, element) : r.GetFloat(message, &field));
      return;
    case FD::CPPTYPE_BOOL:
      lua_pushboolean(L, rep ? r.GetRepeatedBool(message, &field, element) : r.GetBool(message, &field));
      return;
    case FD::CPPTYPE_ENUM:
      lua_pushinteger(L, rep ? r.GetRepeatedEnumValue(message, &field, element)
                             : r.GetEnumValue(message, &field));
      return;
    case FD::CPPTYPE_STRING: {
      std::string scratch;
      const std::string& text = rep ? r.GetRepeatedStringReference(message, &field, element, &scratch)
                                    : r.GetStringReference(message, &field, &scratch);
      lua_pushlstring(L, text.data(), text.size());
      return;
    }
    case FD::CPPTYPE_MESSAGE:
      PushMessage(L, rep ? r.GetRepeatedMessage(message, &field, element) : r.GetMessage(message, &field),
                  depth + 1);
      return;
  }
}

void PushRepeated(lua_State* L, const pb::Message& message, const FD& field, int depth) {
  const int count = message.GetReflection()->FieldSize(message, &field);
  if (field.is_map()) {
    const FD& keyField = *field.message_type()->map_key();
    const FD& valueField = *field.message_type()->map_value();
    lua_createtable(L, 0, count);
    for (int i = 0; i < count; ++i) {
      const pb::Message& entry = message.GetReflection()->GetRepeatedMessage(message, &field, i);
      PushValue(L, entry, keyField, -1, depth + 1);
      PushValue(L, entry, valueField, -1, depth + 1);
      lua_rawset(L, -3);
    }
    return;
  }
  lua_createtable(L, count, 0);
  for (int i = 0; i < count; ++i) {
    PushValue(L, message, field, i, depth);
    lua_rawseti(L, -2, i + 1);
  }
}

}  // namespace

void PushMessage(lua_State* L, const pb::Message& message, int depth) {
  if (depth > kMaxDepth) {
    throw ModuleError("nesting deeper than " + std::to_string(kMaxDepth) + " levels");
  }
  modules::EnsureStack(L, 6);
  const pb::Descriptor& type = *message.GetDescriptor();
  const pb::Reflection& r = *message.GetReflection();
  lua_createtable(L, 0, type.field_count());
  for (int i = 0; i < type.field_count(); ++i) {
    const FD& field = *type.field(i);
    if (field.is_repeated()) {
      PushRepeated(L, message, field, depth);
    } else if (field.has_presence() && !r.HasField(message, &field)) {
      continue;
    } else {
      PushValue(L, message, field, -1, depth);
    }
    lua_setfield(L, -2, field.name().c_str());
  }
}

}  // namespace vg::scripting::protobuf_module
