// Writers: a dynamic message filled one field at a time, then serialized (partially: required
// fields are not checked).

#include <lua.hpp>

#include <string>

#include "scripting/modules/LuaModuleGuard.h"
#include "scripting/modules/ProtobufCore.h"

namespace vg::scripting::protobuf_module {
namespace {

using modules::ModuleError;
using FD = pb::FieldDescriptor;

WriterHandle& WriterArgument(lua_State* L, int index) {
  return Handle<WriterHandle>(L, index, HandleKind::Writer);
}

// The field named at argument 2 of the writer's message; nullptr when it declares none.
const FD* FieldArgument(lua_State* L, const WriterHandle& writer) {
  return writer.env->FindField(*writer.message->GetDescriptor(), modules::StringArgument(L, 2));
}

[[noreturn]] void WrongKind(const FD& field, const char* what) {
  throw ModuleError("field " + field.full_name() + " does not take " + what);
}

// A plain proto2 optional field set to its default is left out, as if never given. Fields with
// explicit presence in proto3 and members of a oneof keep the value: there it carries meaning.
bool LeftOutAsDefault(const FD& field, bool isDefault) {
  return isDefault && !field.is_repeated() && field.has_presence() &&
         field.containing_oneof() == nullptr &&
         field.file()->syntax() == pb::FileDescriptor::SYNTAX_PROTO2;
}

template <class T, class Set, class Add>
void Store(pb::Message& message, const FD& field, T value, T defaultValue, Set set, Add add) {
  const pb::Reflection& r = *message.GetReflection();
  if (field.is_repeated()) {
    (r.*add)(&message, &field, value);
  } else if (LeftOutAsDefault(field, value == defaultValue)) {
    r.ClearField(&message, &field);
  } else {
    (r.*set)(&message, &field, value);
  }
}

// _wmessage_new(env, type) -> writer, or nil for an unknown type
int WriterNew(lua_State* L) {
  auto& env = Handle<EnvHandle>(L, 1, HandleKind::Env);
  const pb::Descriptor* type = env.env->FindMessage(modules::StringArgument(L, 2));
  if (type == nullptr) {
    lua_pushnil(L);
    return 1;
  }
  auto writer = std::make_unique<WriterHandle>(env.env, env.env->NewMessage(*type));
  PushHandle(L, StateOf(L).handles->Add(std::move(writer)));
  return 1;
}

// _wmessage_int(w, field, value): every integer kind, bool and enum numbers.
int WriterInt(lua_State* L) {
  WriterHandle& writer = WriterArgument(L, 1);
  const FD* field = FieldArgument(L, writer);
  if (field == nullptr) return 0;
  const std::int64_t v = LooseInteger(L, 3);
  pb::Message& m = *writer.message;
  using R = pb::Reflection;
  switch (field->cpp_type()) {
    case FD::CPPTYPE_INT32:
      // The low 32 bits, sign-extended.
      Store<std::int32_t>(m, *field, static_cast<std::int32_t>(static_cast<std::uint32_t>(v)),
                          field->default_value_int32(), &R::SetInt32, &R::AddInt32);
      return 0;
    case FD::CPPTYPE_UINT32:
      Store<std::uint32_t>(m, *field, static_cast<std::uint32_t>(v), field->default_value_uint32(),
                           &R::SetUInt32, &R::AddUInt32);
      return 0;
    case FD::CPPTYPE_INT64:
      Store<std::int64_t>(m, *field, v, field->default_value_int64(), &R::SetInt64, &R::AddInt64);
      return 0;
    case FD::CPPTYPE_UINT64:
      Store<std::uint64_t>(m, *field, static_cast<std::uint64_t>(v), field->default_value_uint64(),
                           &R::SetUInt64, &R::AddUInt64);
      return 0;
    case FD::CPPTYPE_BOOL:
      Store<bool>(m, *field, v != 0, field->default_value_bool(), &R::SetBool, &R::AddBool);
      return 0;
    case FD::CPPTYPE_ENUM:
      Store<int>(m, *field, static_cast<std::int32_t>(static_cast<std::uint32_t>(v)),
                 field->default_value_enum()->number(), &R::SetEnumValue, &R::AddEnumValue);
      return 0;
    case FD::CPPTYPE_DOUBLE:
    case FD::CPPTYPE_FLOAT:
    case FD::CPPTYPE_STRING:
    case FD::CPPTYPE_MESSAGE:
      break;
  }
  WrongKind(*field, "an integer");
}

// _wmessage_real(w, field, number)
int WriterReal(lua_State* L) {
  WriterHandle& writer = WriterArgument(L, 1);
  const FD* field = FieldArgument(L, writer);
  int isNumber = 0;
  const lua_Number v = lua_tonumberx(L, 3, &isNumber);
  if (!isNumber) throw ModuleError("number expected");
  if (field == nullptr) return 0;
  using R = pb::Reflection;
  if (field->cpp_type() == FD::CPPTYPE_DOUBLE) {
    Store<double>(*writer.message, *field, v, field->default_value_double(), &R::SetDouble,
                  &R::AddDouble);
  } else if (field->cpp_type() == FD::CPPTYPE_FLOAT) {
    Store<float>(*writer.message, *field, static_cast<float>(v), field->default_value_float(),
                 &R::SetFloat, &R::AddFloat);
  } else {
    WrongKind(*field, "a real number");
  }
  return 0;
}

// _wmessage_string(w, field, s): strings, bytes and enum value names.
int WriterString(lua_State* L) {
  WriterHandle& writer = WriterArgument(L, 1);
  const FD* field = FieldArgument(L, writer);
  const int kind = lua_type(L, 3);
  if (kind != LUA_TSTRING && kind != LUA_TNUMBER) {
    throw ModuleError(std::string("string expected, got ") + luaL_typename(L, 3));
  }
  if (field == nullptr) return 0;
  pb::Message& m = *writer.message;
  const pb::Reflection& r = *m.GetReflection();
  if (field->cpp_type() == FD::CPPTYPE_ENUM) {
    const pb::EnumValueDescriptor* value =
        kind == LUA_TSTRING ? field->enum_type()->FindValueByName(lua_tostring(L, 3)) : nullptr;
    if (value == nullptr) {
      throw ModuleError(std::string("Write string error : ") + luaL_tolstring(L, 3, nullptr));
    }
    if (field->is_repeated()) {
      r.AddEnum(&m, field, value);
    } else if (LeftOutAsDefault(*field, value == field->default_value_enum())) {
      r.ClearField(&m, field);
    } else {
      r.SetEnum(&m, field, value);
    }
    return 0;
  }
  if (field->cpp_type() != FD::CPPTYPE_STRING) WrongKind(*field, "a string");
  std::size_t length = 0;
  const char* text = lua_tolstring(L, 3, &length);  // numbers convert in place: an argument copy
  std::string value(text, length);
  if (field->type() == FD::TYPE_STRING &&
      field->file()->syntax() == pb::FileDescriptor::SYNTAX_PROTO3 && !IsValidUtf8(value)) {
    throw ModuleError("field " + field->full_name() + ": invalid UTF-8 in string");
  }
  if (field->is_repeated()) {
    r.AddString(&m, field, std::move(value));
  } else if (LeftOutAsDefault(*field, value == field->default_value_string())) {
    r.ClearField(&m, field);
  } else {
    r.SetString(&m, field, std::move(value));
  }
  return 0;
}

// _wmessage_message(w, field) -> child writer (one more element of a repeated field). The child
// is present in the parent even when nothing is written into it.
int WriterMessage(lua_State* L) {
  WriterHandle& writer = WriterArgument(L, 1);
  const FD* field = FieldArgument(L, writer);
  if (field == nullptr) {
    throw ModuleError("message " + writer.message->GetDescriptor()->full_name() +
                      " has no field " + std::string(modules::StringArgument(L, 2)));
  }
  if (field->cpp_type() != FD::CPPTYPE_MESSAGE) WrongKind(*field, "a message");
  if (writer.depth >= kMaxDepth) {
    throw ModuleError("nesting deeper than " + std::to_string(kMaxDepth) + " levels");
  }
  const pb::Reflection& r = *writer.message->GetReflection();
  pb::Message* child = field->is_repeated() ? r.AddMessage(writer.message, field)
                                            : r.MutableMessage(writer.message, field);
  auto handle = std::make_unique<WriterHandle>(writer.env, child, writer.depth + 1);
  const HandleId id = StateOf(L).handles->Add(std::move(handle));
  writer.children.push_back(id);
  PushHandle(L, id);
  return 1;
}

const std::string& Serialize(WriterHandle& writer) {
  auto bytes = std::make_shared<std::string>();
  if (!writer.message->SerializePartialToString(bytes.get())) {
    throw ModuleError("cannot serialize " + writer.message->GetDescriptor()->full_name());
  }
  writer.buffer = std::move(bytes);
  return *writer.buffer;
}

// _wmessage_buffer(w) -> ptr, len (taken back until the writer is deleted or serialized again)
int WriterBuffer(lua_State* L) {
  WriterHandle& writer = WriterArgument(L, 1);
  Serialize(writer);
  modules::PushLent(L, writer.buffer);
  return 2;
}

// _wmessage_buffer_string(w) -> bytes
int WriterBufferString(lua_State* L) {
  const std::string& bytes = Serialize(WriterArgument(L, 1));
  lua_pushlstring(L, bytes.data(), bytes.size());
  return 1;
}

}  // namespace

const LuaFunction kWriterFunctions[] = {
    {"_wmessage_new", Guarded<"protobuf.c._wmessage_new", WriterNew>},
    {"_wmessage_int", Guarded<"protobuf.c._wmessage_int", WriterInt>},
    {"_wmessage_real", Guarded<"protobuf.c._wmessage_real", WriterReal>},
    {"_wmessage_string", Guarded<"protobuf.c._wmessage_string", WriterString>},
    {"_wmessage_message", Guarded<"protobuf.c._wmessage_message", WriterMessage>},
    {"_wmessage_buffer", Guarded<"protobuf.c._wmessage_buffer", WriterBuffer>},
    {"_wmessage_buffer_string", Guarded<"protobuf.c._wmessage_buffer_string", WriterBufferString>},
    {"_wmessage_delete", Guarded<"protobuf.c._wmessage_delete", Delete<HandleKind::Writer>>},
    {nullptr, nullptr},
};

}  // namespace vg::scripting::protobuf_module
