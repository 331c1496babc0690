// Writers: the values of a type encoded directly are kept in a draft (ProtobufDraft.h) and
// encoded straight to the wire; any other type's fill a dynamic message one field at a time,
// which is then serialized (partially: required fields are not checked). Both give the same
// bytes for the same calls.

#include <lua.hpp>

#include <bit>
#include <string>
#include <type_traits>

#include "scripting/modules/LuaModuleGuard.h"
#include "scripting/modules/ProtobufCore.h"

namespace vg::scripting::protobuf_module {
namespace {

using modules::ModuleError;
using FD = pb::FieldDescriptor;
using WFL = pb::internal::WireFormatLite;

WriterHandle& WriterArgument(lua_State* L, int index) {
  return Handle<WriterHandle>(L, index, HandleKind::Writer);
}

// A field of the writer's message: its plan when the writer keeps a draft.
struct Target {
  const FD* field = nullptr;
  // Null when the writer fills a dynamic message or the field is unknown. The handlers test it to
  // choose between the draft and reflection paths.
  const FieldPlan* plan = nullptr;
};

// The field named at argument 2 of the writer's message; no field when it declares none.
Target FieldArgument(lua_State* L, const WriterHandle& writer) {
  const std::string_view name = modules::StringArgument(L, 2);
  if (writer.draft != nullptr) {
    // Child writers share one draft with their parent and differ by node, so the plan has to come
    // from the node and not from the draft's root.
    const FieldPlan* plan = writer.draft->PlanOf(writer.node).ByName(name);
    return {plan != nullptr ? plan->field : nullptr, plan};
  }
  return {writer.env->FindField(*writer.message->GetDescriptor(), name), nullptr};
}

// WriterInt ends in this call without returning a value after it, which is valid only because this
// function always throws.
[[noreturn]] void WrongKind(const FD& field, const char* what) {
  throw ModuleError("field " + field.full_name() + " does not take " + what);
}

// Writes one value through the Reflection setter or adder passed in. Repeated fields append even a
// default value. For a singular field that may be left out, the default clears what was there
// instead of just returning: with a proto2 default of 5, writing 7 and then 5 leaves the field
// unset, not at 7. T is spelled out by the callers so that value and default are compared in the
// field's own type.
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
  ProtoEnv& proto = *env.env;
  // The choice made here holds for the whole tree: WriterMessage gives a child the same kind of
  // storage as its parent. A draft writer has a draft and a node, the other kind a message, and
  // later calls tell them apart by whether draft is null.
  auto writer = proto.Plans().TreeEncodedDirectly(*type)
                    ? std::make_unique<WriterHandle>(env.env, std::make_unique<WireDraft>(proto.Plan(*type)))
                    : std::make_unique<WriterHandle>(env.env, proto.NewMessage(*type));
  PushHandle(L, StateOf(L).handles->Add(std::move(writer)));
  return 1;
}

// _wmessage_int(w, field, value): every integer kind, bool and enum numbers.
int WriterInt(lua_State* L) {
  WriterHandle& writer = WriterArgument(L, 1);
  const Target target = FieldArgument(L, writer);
  const FD* field = target.field;
  // An unknown field is ignored before the value is looked at. WriterReal and WriterString check
  // the value first, so there a value of the wrong kind raises an error even when the field is
  // unknown.
  if (field == nullptr) return 0;
  const std::int64_t v = LooseInteger(L, 3);
  // DraftInteger silently ignores kinds that are not integers, so they have to be kept away from
  // it here.
  if (target.plan != nullptr && field->cpp_type() != FD::CPPTYPE_DOUBLE &&
      field->cpp_type() != FD::CPPTYPE_FLOAT && field->cpp_type() != FD::CPPTYPE_STRING &&
      field->cpp_type() != FD::CPPTYPE_MESSAGE) {
    DraftInteger(*writer.draft, writer.node, *target.plan, v);
    return 0;
  }
  pb::Message& m = *writer.message;
  using R = pb::Reflection;
  switch (field->cpp_type()) {
    case FD::CPPTYPE_INT32:
      // The low 32 bits, sign-extended.
      Store<std::int32_t>(m, *field, static_cast<std::int32_t>(static_cast<std::uint32_t>(v)),
                          field->default_value_int32(), &R::SetInt32, &R::AddInt32);
      return 0;
    case FD::CPPTYPE_UINT32:
      // Keeps the low 32 bits without a sign: -1 is stored as 4294967295.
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
      // The number is not checked against the enum's declared values, unlike a name in
      // WriterString. The default is compared by number here, so any alias sharing the default's
      // number is left out too.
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
  const Target target = FieldArgument(L, writer);
  const FD* field = target.field;
  int isNumber = 0;
  // Lua's conversion also accepts strings that read as numbers, such as "2.5".
  const lua_Number v = lua_tonumberx(L, 3, &isNumber);
  if (!isNumber) throw ModuleError("number expected");
  if (field == nullptr) return 0;
  if (target.plan != nullptr && (field->cpp_type() == FD::CPPTYPE_DOUBLE || field->cpp_type() == FD::CPPTYPE_FLOAT)) {
    DraftReal(*writer.draft, writer.node, *target.plan, v);
    return 0;
  }
  using R = pb::Reflection;
  if (field->cpp_type() == FD::CPPTYPE_DOUBLE) {
    Store<double>(*writer.message, *field, v, field->default_value_double(), &R::SetDouble,
                  &R::AddDouble);
  } else if (field->cpp_type() == FD::CPPTYPE_FLOAT) {
    // Narrowed before the comparison with the default. A Lua 0.1 is a double that differs from the
    // float 0.1, so with a default of 0.1 only the narrowed value compares equal and is left out.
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
  const Target target = FieldArgument(L, writer);
  const FD* field = target.field;
  const int kind = lua_type(L, 3);
  // Numbers are let through because Lua can turn them into text for string and bytes fields. For
  // an enum field a number still fails below, since only a string is looked up as a value name.
  if (kind != LUA_TSTRING && kind != LUA_TNUMBER) {
    throw ModuleError(std::string("string expected, got ") + luaL_typename(L, 3));
  }
  if (field == nullptr) return 0;
  if (field->cpp_type() == FD::CPPTYPE_ENUM) {
    const pb::EnumValueDescriptor* value =
        kind == LUA_TSTRING ? field->enum_type()->FindValueByName(lua_tostring(L, 3)) : nullptr;
    if (value == nullptr) {
      throw ModuleError(std::string("Write string error : ") + luaL_tolstring(L, 3, nullptr));
    }
    if (target.plan != nullptr) {
      DraftEnum(*writer.draft, writer.node, *target.plan, *value);
      return 0;
    }
    // Compared by descriptor, not by number. If A and B are both 0 and A is the default, writing
    // "B" keeps the field, while writing 0 through WriterInt clears it.
    const bool leftOut = LeftOutAsDefault(*field, value == field->default_value_enum());
    pb::Message& m = *writer.message;
    const pb::Reflection& r = *m.GetReflection();
    if (field->is_repeated()) {
      r.AddEnum(&m, field, value);
    } else if (leftOut) {
      r.ClearField(&m, field);
    } else {
      r.SetEnum(&m, field, value);
    }
    return 0;
  }
  if (field->cpp_type() != FD::CPPTYPE_STRING) WrongKind(*field, "a string");
  std::size_t length = 0;
  const char* text = lua_tolstring(L, 3, &length);  // numbers convert in place: an argument copy
  const std::string_view value(text, length);
  // Only proto3 string fields must hold valid UTF-8; bytes fields and proto2 strings take any
  // bytes. The check comes before either storage path, so a refused string leaves the field as it
  // was.
  if (field->type() == FD::TYPE_STRING &&
      field->file()->syntax() == pb::FileDescriptor::SYNTAX_PROTO3 && !IsValidUtf8(value)) {
    throw ModuleError("field " + field->full_name() + ": invalid UTF-8 in string");
  }
  if (target.plan != nullptr) {
    DraftText(*writer.draft, writer.node, *target.plan, value);
    return 0;
  }
  const bool leftOut = LeftOutAsDefault(*field, value == field->default_value_string());
  pb::Message& m = *writer.message;
  const pb::Reflection& r = *m.GetReflection();
  if (field->is_repeated()) {
    r.AddString(&m, field, std::string(value));
  } else if (leftOut) {
    r.ClearField(&m, field);
  } else {
    r.SetString(&m, field, std::string(value));
  }
  return 0;
}

// _wmessage_message(w, field) -> child writer (one more element of a repeated field). The child
// is present in the parent even when nothing is written into it.
int WriterMessage(lua_State* L) {
  WriterHandle& writer = WriterArgument(L, 1);
  const Target target = FieldArgument(L, writer);
  const FD* field = target.field;
  if (field == nullptr) {
    throw ModuleError("message " + writer.Type().full_name() + " has no field " +
                      std::string(modules::StringArgument(L, 2)));
  }
  if (field->cpp_type() != FD::CPPTYPE_MESSAGE) WrongKind(*field, "a message");
  // Checked before the child is created, so a refused call adds nothing to the parent. A writer
  // one level above the limit can still open a child at exactly kMaxDepth, the same bound the
  // table walk applies.
  if (writer.depth >= kMaxDepth) {
    throw ModuleError("nesting deeper than " + std::to_string(kMaxDepth) + " levels");
  }
  std::unique_ptr<WriterHandle> handle;
  if (target.plan != nullptr) {
    const WireDraft::Node child =
        writer.draft->Child(writer.node, *target.plan, writer.env->Plan(*field->message_type()));
    // The child gets a plain pointer to the parent's draft and does not own it, so it is usable
    // only while the writer that owns the draft keeps it.
    handle = std::make_unique<WriterHandle>(writer.env, writer.draft, child, writer.depth + 1);
  } else {
    const pb::Reflection& r = *writer.message->GetReflection();
    // Reflection keeps ownership of the returned message in the parent. For a singular field a
    // second call returns the same message, so both child writers then fill one object; a repeated
    // field gets a new element each time.
    pb::Message* child = field->is_repeated() ? r.AddMessage(writer.message, field)
                                              : r.MutableMessage(writer.message, field);
    handle = std::make_unique<WriterHandle>(writer.env, child, writer.depth + 1);
  }
  const HandleId id = StateOf(L).handles->Add(std::move(handle));
  writer.children.push_back(id);
  PushHandle(L, id);
  return 1;
}

// Encodes the writer's own message, which for a child is just its part of the tree. The bytes go
// into a new string that replaces writer.buffer only once encoding has succeeded, so a throw
// leaves the previous buffer in place. The returned reference points into writer.buffer and is
// good until the next call replaces it.
const std::string& Serialize(WriterHandle& writer) {
  auto bytes = std::make_shared<std::string>();
  if (writer.draft != nullptr) {
    writer.draft->Encode(writer.node, *bytes);
    // The draft path has to apply the size limit itself, after encoding; the dynamic message
    // reports failure through its return value.
    if (bytes->size() > kMaxMessageBytes) throw ModuleError("cannot serialize " + writer.Type().full_name());
  } else if (!writer.message->SerializePartialToString(bytes.get())) {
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

// A plain proto2 optional field set to its default is left out, as if never given. Fields with
// explicit presence in proto3 and members of a oneof keep the value: there it carries meaning.
bool LeftOutAsDefault(const FD& field, bool isDefault) {
  // With a proto2 optional field whose default is 5, writing 5 gives true and writing 6 gives
  // false. Repeated fields always give false, because dropping an element would change the list.
  return isDefault && !field.is_repeated() && field.has_presence() &&
         field.containing_oneof() == nullptr &&
         field.file()->syntax() == pb::FileDescriptor::SYNTAX_PROTO2;
}

namespace {

// A value in the wire form a draft keeps (WireDraft::AddBits).
template <class T>
std::uint64_t WireBits(const FieldPlan& plan, T value) {
  // Float and double keep their exact bit pattern; a float sits in the low 32 bits with the upper
  // half zero.
  if constexpr (std::is_same_v<T, float>) {
    return std::bit_cast<std::uint32_t>(value);
  } else if constexpr (std::is_same_v<T, double>) {
    return std::bit_cast<std::uint64_t>(value);
  } else if constexpr (std::is_same_v<T, bool>) {
    return value ? 1 : 0;
  } else if constexpr (std::is_same_v<T, std::int32_t>) {
    // The C++ type alone does not settle the encoding, since int32, sint32 and sfixed32 all arrive
    // as int32_t, so the declared type decides. For sint32, -3 becomes 5.
    if (plan.type == FD::TYPE_SINT32) return WFL::ZigZagEncode32(value);
    // Converted through uint32 to stop sign extension: -1 becomes 0xFFFFFFFF, which fits the four
    // bytes of a fixed32.
    if (plan.type == FD::TYPE_SFIXED32) return static_cast<std::uint32_t>(value);
    // Negative values are sign-extended to 64 bits as protobuf requires, so -1 has all 64 bits set
    // and takes ten varint bytes.
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(value));  // int32 and enums
  } else if constexpr (std::is_same_v<T, std::int64_t>) {
    if (plan.type == FD::TYPE_SINT64) return WFL::ZigZagEncode64(value);
    return static_cast<std::uint64_t>(value);
  } else {
    return value;  // uint32, uint64, fixed32, fixed64
  }
}

// The draft counterpart of Store. The default test must stay the same in both, or the two kinds of
// writer would give different bytes for the same calls. The test uses ==, so a NaN never matches a
// default and is kept.
template <class T>
void DraftValue(WireDraft& draft, WireDraft::Node node, const FieldPlan& field, T value, T defaultValue) {
  if (LeftOutAsDefault(*field.field, value == defaultValue)) {
    draft.Clear(node, field);
  } else {
    draft.AddBits(node, field, WireBits(field, value));
  }
}

}  // namespace

// Shared by WriterInt and the table walk, so both narrow alike. For a signed 32-bit field
// 4294967295 becomes -1 and 4294967297 becomes 1.
void DraftInteger(WireDraft& draft, WireDraft::Node node, const FieldPlan& field, std::int64_t v) {
  const FD& fd = *field.field;
  // 32-bit kinds take the low 32 bits, sign-extended where signed.
  const auto low = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
  switch (fd.cpp_type()) {
    case FD::CPPTYPE_INT32: DraftValue<std::int32_t>(draft, node, field, low, fd.default_value_int32()); return;
    case FD::CPPTYPE_UINT32:
      DraftValue<std::uint32_t>(draft, node, field, static_cast<std::uint32_t>(v), fd.default_value_uint32());
      return;
    case FD::CPPTYPE_INT64: DraftValue<std::int64_t>(draft, node, field, v, fd.default_value_int64()); return;
    case FD::CPPTYPE_UINT64:
      DraftValue<std::uint64_t>(draft, node, field, static_cast<std::uint64_t>(v), fd.default_value_uint64());
      return;
    // Tests all 64 bits, not the low half: 4294967296 is true although its low 32 bits are zero.
    case FD::CPPTYPE_BOOL: DraftValue<bool>(draft, node, field, v != 0, fd.default_value_bool()); return;
    case FD::CPPTYPE_ENUM:
      DraftValue<std::int32_t>(draft, node, field, low, fd.default_value_enum()->number());
      return;
    default:
      return;  // not an integer field: the callers check
  }
}

// Any field that is not a double is handled as a float, so callers must have established that the
// field is one of the two.
void DraftReal(WireDraft& draft, WireDraft::Node node, const FieldPlan& field, double v) {
  const FD& fd = *field.field;
  if (fd.cpp_type() == FD::CPPTYPE_DOUBLE) {
    DraftValue<double>(draft, node, field, v, fd.default_value_double());
  } else {
    DraftValue<float>(draft, node, field, static_cast<float>(v), fd.default_value_float());
  }
}

// The value must come from this field's own enum, as it does in both callers, which look it up by
// name there; a descriptor of another enum would never match the default.
void DraftEnum(WireDraft& draft, WireDraft::Node node, const FieldPlan& field,
               const pb::EnumValueDescriptor& value) {
  // Compared by value descriptor, as the dynamic message does: an alias of the default is kept.
  if (LeftOutAsDefault(*field.field, &value == field.field->default_value_enum())) {
    draft.Clear(node, field);
  } else {
    draft.AddBits(node, field, WireBits<std::int32_t>(field, value.number()));
  }
}

// Does no UTF-8 check of its own: WriterString and the table walk test proto3 strings before
// calling it, and a new caller has to do the same.
void DraftText(WireDraft& draft, WireDraft::Node node, const FieldPlan& field, std::string_view text) {
  if (LeftOutAsDefault(*field.field, text == field.field->default_value_string())) {
    draft.Clear(node, field);
  } else {
    draft.AddText(node, field, text);
  }
}

// The handlers report errors by throwing ModuleError, so they are registered through Guarded and
// not directly. The null pair marks the end of the list, and new entries go above it.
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
