// Readers: a parsed message read by field and index; absent values read as the field default.

#include <lua.hpp>

#include <string>

#include "scripting/modules/LuaModuleGuard.h"
#include "scripting/modules/ProtobufCore.h"

namespace vg::scripting::protobuf_module {
namespace {

using modules::ModuleError;
using FD = pb::FieldDescriptor;

ReaderHandle& ReaderArgument(lua_State* L, int index) {
  return Handle<ReaderHandle>(L, index, HandleKind::Reader);
}

// The field named at argument 2, and the element index of argument 3 (from 0; -1 when it lies
// beyond the values present, so the default is read).
struct Element {
  const FD* field;
  int index;
};

// Turns the Lua arguments into a field and a position the getters can use without further range
// checks. With three elements present, index 2 stays 2, while 3 and -1 both become -1. An unknown
// field name raises an error. The type comes from the message itself, so this works for child
// readers as well.
Element ElementArgument(lua_State* L, const ReaderHandle& reader) {
  const pb::Descriptor& type = *reader.message->GetDescriptor();
  const FD* field = reader.env->FindField(type, modules::StringArgument(L, 2));
  if (field == nullptr) {
    throw ModuleError("message " + type.full_name() + " has no field " +
                      std::string(modules::StringArgument(L, 2)));
  }
  // A missing index means 0, and so does a value that lua_tointeger cannot convert.
  const lua_Integer index = lua_isnoneornil(L, 3) ? 0 : lua_tointeger(L, 3);
  const pb::Reflection& r = *reader.message->GetReflection();
  // A singular field has index 0 alone, and only while it is present. A proto3 scalar without
  // presence that holds zero counts as absent, and its default is the same zero.
  if (!field->is_repeated()) return {field, index == 0 && r.HasField(*reader.message, field) ? 0 : -1};
  const int size = r.FieldSize(*reader.message, field);
  return {field, index >= 0 && index < size ? static_cast<int>(index) : -1};
}

// _rmessage_new(env, type, bytes | ptr, len) -> reader, or nothing for an unknown type or
// malformed bytes.
int ReaderNew(lua_State* L) {
  auto& env = Handle<EnvHandle>(L, 1, HandleKind::Env);
  const pb::Descriptor* type = env.env->FindMessage(modules::StringArgument(L, 2));
  modules::LentBytes owner;
  // The buffer is read before the type is tested, so a bad buffer argument raises an error even
  // when the type is unknown.
  const std::string_view bytes = BufferArgument(L, 3, owner);
  if (type == nullptr) return 0;
  std::unique_ptr<pb::Message> message = env.env->NewMessage(*type);
  // The partial parse accepts messages that lack required proto2 fields. Parsing copies the data
  // into the message, so the input need not outlive this call.
  if (!message->ParsePartialFromArray(bytes.data(), static_cast<int>(bytes.size()))) return 0;
  PushHandle(L, StateOf(L).handles->Add(std::make_unique<ReaderHandle>(env.env, std::move(message))));
  return 1;
}

// _rmessage_int(r, field, index) -> integer (enum number, bool as 0/1)
int ReaderInt(lua_State* L) {
  ReaderHandle& reader = ReaderArgument(L, 1);
  const auto [field, i] = ElementArgument(L, reader);
  const pb::Message& m = *reader.message;
  const pb::Reflection& r = *m.GetReflection();
  // The getters share this three-way choice: at reads an element of a repeated field, i >= 0
  // without it reads a present singular field, and -1 falls back to the descriptor's default.
  // Protobuf's repeated and singular accessors are not interchangeable, so the test on is_repeated
  // is needed.
  const bool at = i >= 0 && field->is_repeated();
  lua_Integer value = 0;
  switch (field->cpp_type()) {
    case FD::CPPTYPE_INT32:
      value = at ? r.GetRepeatedInt32(m, field, i) : i >= 0 ? r.GetInt32(m, field) : field->default_value_int32();
      break;
    case FD::CPPTYPE_UINT32:
      value = at ? r.GetRepeatedUInt32(m, field, i) : i >= 0 ? r.GetUInt32(m, field) : field->default_value_uint32();
      break;
    case FD::CPPTYPE_INT64:
      value = at ? r.GetRepeatedInt64(m, field, i) : i >= 0 ? r.GetInt64(m, field) : field->default_value_int64();
      break;
    case FD::CPPTYPE_UINT64:
      // A value above INT64_MAX becomes a negative Lua integer with the same 64 bits.
      value = static_cast<lua_Integer>(at ? r.GetRepeatedUInt64(m, field, i)
                                          : i >= 0 ? r.GetUInt64(m, field) : field->default_value_uint64());
      break;
    case FD::CPPTYPE_BOOL:
      value = (at ? r.GetRepeatedBool(m, field, i) : i >= 0 ? r.GetBool(m, field) : field->default_value_bool()) ? 1 : 0;
      break;
    case FD::CPPTYPE_ENUM:
      // Reads the plain number, which also works for a value the enum does not name.
      value = at ? r.GetRepeatedEnumValue(m, field, i)
                 : i >= 0 ? r.GetEnumValue(m, field) : field->default_value_enum()->number();
      break;
    default:
      // Strings, messages and the two real types end here; ReaderReal, ReaderString and
      // ReaderMessage serve those.
      throw ModuleError("field " + field->full_name() + " is not an integer field");
  }
  lua_pushinteger(L, value);
  return 1;
}

// _rmessage_real(r, field, index) -> float
int ReaderReal(lua_State* L) {
  ReaderHandle& reader = ReaderArgument(L, 1);
  const auto [field, i] = ElementArgument(L, reader);
  const pb::Message& m = *reader.message;
  const pb::Reflection& r = *m.GetReflection();
  const bool at = i >= 0 && field->is_repeated();
  if (field->cpp_type() == FD::CPPTYPE_DOUBLE) {
    lua_pushnumber(L, at ? r.GetRepeatedDouble(m, field, i) : i >= 0 ? r.GetDouble(m, field) : field->default_value_double());
  } else if (field->cpp_type() == FD::CPPTYPE_FLOAT) {
    // The float is widened to Lua's double without rounding, so a stored 0.1 reads as
    // 0.10000000149011612.
    lua_pushnumber(L, at ? r.GetRepeatedFloat(m, field, i) : i >= 0 ? r.GetFloat(m, field) : field->default_value_float());
  } else {
    throw ModuleError("field " + field->full_name() + " is not a real field");
  }
  return 1;
}

// _rmessage_string(r, field, index) -> string (enum value name)
int ReaderString(lua_State* L) {
  ReaderHandle& reader = ReaderArgument(L, 1);
  const auto [field, i] = ElementArgument(L, reader);
  const pb::Message& m = *reader.message;
  const pb::Reflection& r = *m.GetReflection();
  const bool at = i >= 0 && field->is_repeated();
  // Enums are handled first because their C++ type is not the string type tested below.
  if (field->cpp_type() == FD::CPPTYPE_ENUM) {
    const pb::EnumValueDescriptor* value =
        at ? r.GetRepeatedEnum(m, field, i) : i >= 0 ? r.GetEnum(m, field) : field->default_value_enum();
    lua_pushlstring(L, value->name().data(), value->name().size());
    return 1;
  }
  // Bytes fields pass as well, as protobuf gives them the same C++ type. The text is pushed with
  // its length, so zero bytes inside it are kept.
  if (field->cpp_type() != FD::CPPTYPE_STRING) {
    throw ModuleError("field " + field->full_name() + " is not a string field");
  }
  // Reflection may build the text in scratch and return a reference to it, so scratch has to live
  // until the push below.
  std::string scratch;
  const std::string& text = at ? r.GetRepeatedStringReference(m, field, i, &scratch)
                               : i >= 0 ? r.GetStringReference(m, field, &scratch)
                                        : field->default_value_string();
  lua_pushlstring(L, text.data(), text.size());
  return 1;
}

// _rmessage_message(r, field, index) -> child reader; an absent one reads the type's empty
// message. The child belongs to the reader.
int ReaderMessage(lua_State* L) {
  ReaderHandle& reader = ReaderArgument(L, 1);
  const auto [field, i] = ElementArgument(L, reader);
  if (field->cpp_type() != FD::CPPTYPE_MESSAGE) {
    throw ModuleError("field " + field->full_name() + " is not a message field");
  }
  ModuleState& state = StateOf(L);
  // All absent positions share index -1, so reading element 7 and element 9 of a three-element
  // field gives one and the same empty child.
  const auto key = std::make_pair(field, i);
  // Asking again for the same child returns the handle made earlier, so a loop over fields does
  // not pile up handles. Find tests that the script has not deleted it meanwhile; if it has, a new
  // one is made and replaces the entry.
  if (const auto known = reader.childOf.find(key);
      known != reader.childOf.end() && state.handles->Find(known->second, HandleKind::Reader)) {
    PushHandle(L, known->second);
    return 1;
  }
  const pb::Message& m = *reader.message;
  const pb::Reflection& r = *m.GetReflection();
  // The child is a reference, not a copy: it points into the parent's message or, for an absent
  // field, to the prototype the environment supplies. The handle made from its address therefore
  // depends on the parent's message staying in place.
  const pb::Message& child = i < 0 ? reader.env->Prototype(*field->message_type())
                             : field->is_repeated() ? r.GetRepeatedMessage(m, field, i)
                                                    : r.GetMessage(m, field);
  const HandleId id = state.handles->Add(std::make_unique<ReaderHandle>(reader.env, &child));
  // The list records the child under its parent, while childOf serves the lookup above.
  reader.children.push_back(id);
  reader.childOf[key] = id;
  PushHandle(L, id);
  return 1;
}

// _rmessage_size(r, field) -> element count (1 for a present single field)
int ReaderSize(lua_State* L) {
  ReaderHandle& reader = ReaderArgument(L, 1);
  const pb::Descriptor& type = *reader.message->GetDescriptor();
  const FD* field = reader.env->FindField(type, modules::StringArgument(L, 2));
  const pb::Reflection& r = *reader.message->GetReflection();
  int size = 0;
  // An unknown field name gives 0 here, whereas the value getters raise an error for it. A proto3
  // scalar without presence that holds zero also counts as 0.
  if (field != nullptr) {
    size = field->is_repeated() ? r.FieldSize(*reader.message, field)
                                : (r.HasField(*reader.message, field) ? 1 : 0);
  }
  lua_pushinteger(L, size);
  return 1;
}

}  // namespace

// Child readers have the same handle kind as parsed ones, so _rmessage_delete takes them too; the
// next _rmessage_message call for that field and index then creates a fresh child. The null entry
// ends the loop in OpenModule.
const LuaFunction kReaderFunctions[] = {
    {"_rmessage_new", Guarded<"protobuf.c._rmessage_new", ReaderNew>},
    {"_rmessage_int", Guarded<"protobuf.c._rmessage_int", ReaderInt>},
    {"_rmessage_real", Guarded<"protobuf.c._rmessage_real", ReaderReal>},
    {"_rmessage_string", Guarded<"protobuf.c._rmessage_string", ReaderString>},
    {"_rmessage_message", Guarded<"protobuf.c._rmessage_message", ReaderMessage>},
    {"_rmessage_size", Guarded<"protobuf.c._rmessage_size", ReaderSize>},
    {"_rmessage_delete", Guarded<"protobuf.c._rmessage_delete", Delete<HandleKind::Reader>>},
    {nullptr, nullptr},
};

}  // namespace vg::scripting::protobuf_module
