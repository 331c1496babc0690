// Patterns: a list of fields of one type, packed from and unpacked to plain Lua values without
// building tables (enums as numbers, sub-messages as bytes).

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/wire_format_lite.h>
#include <lua.hpp>

#include <bit>
#include <sstream>
#include <string>

#include "scripting/modules/LuaModuleGuard.h"
#include "scripting/modules/ProtobufCore.h"
#include "scripting/modules/ProtobufWire.h"

namespace vg::scripting::protobuf_module {
namespace {

using modules::ModuleError;
using FD = pb::FieldDescriptor;
using WFL = pb::internal::WireFormatLite;

// Whether a format code of the pattern fits the field.
bool CodeFits(char code, const FD& field) {
  // A repeated field takes 'a' whatever its element type, and a singular one never does. The codes
  // are checked when the pattern is made and not stored; packing and unpacking go by the field
  // descriptors.
  if (code == 'a') return field.is_repeated();
  if (field.is_repeated()) return false;
  switch (field.type()) {
    case FD::TYPE_INT32: case FD::TYPE_SINT32: case FD::TYPE_FIXED32: case FD::TYPE_SFIXED32:
    case FD::TYPE_BOOL: case FD::TYPE_ENUM:
      return code == 'd';
    // uint32 belongs with the 64-bit types here, while fixed32 above takes 'd'.
    case FD::TYPE_INT64: case FD::TYPE_SINT64: case FD::TYPE_UINT32: case FD::TYPE_UINT64:
    case FD::TYPE_FIXED64: case FD::TYPE_SFIXED64:
      return code == 'D';
    case FD::TYPE_FLOAT: case FD::TYPE_DOUBLE:
      return code == 'F';
    case FD::TYPE_STRING: case FD::TYPE_BYTES: case FD::TYPE_MESSAGE: case FD::TYPE_GROUP:
      return code == 's';
  }
  return false;
}

// _pattern_new(env, type, "@field %c field %c ...") -> pattern
int PatternNew(lua_State* L) {
  auto& env = Handle<EnvHandle>(L, 1, HandleKind::Env);
  // Both strings are copied so that the error lambda can build its message at any later point of
  // the function.
  const std::string typeName(modules::StringArgument(L, 2));
  const std::string format(modules::StringArgument(L, 3));
  const auto failed = [&] {
    return ModuleError("create patten " + typeName + " (" + format + ") failed");
  };
  const pb::Descriptor* type = env.env->FindMessage(typeName);
  if (type == nullptr) throw failed();
  // Splits at whitespace after dropping a leading '@'. "@id %d name %s" yields id, %d, name, %s
  // and so two fields, in that order, which is also the order of the values in pack and unpack. An
  // empty format makes a pattern without fields.
  std::istringstream words(format.starts_with('@') ? format.substr(1) : format);
  std::vector<const FD*> fields;
  std::string name;
  std::string code;
  while (words >> name) {
    // Fails for a name with no code after it and for a code that is not '%' plus one character.
    if (!(words >> code) || code.size() != 2 || code[0] != '%') throw failed();
    const FD* field = env.env->FindField(*type, name);
    if (field == nullptr || !CodeFits(code[1], *field)) throw failed();
    fields.push_back(field);
  }
  auto pattern = std::make_unique<PatternHandle>(env.env, type, std::move(fields));
  PushHandle(L, StateOf(L).handles->Add(std::move(pattern)));
  return 1;
}

// _pattern_size(letters) -> a size the wrapper hands back; unused here.
int PatternSize(lua_State* L) {
  lua_pushinteger(L, static_cast<lua_Integer>(modules::StringArgument(L, 1).size()));
  return 1;
}

// What pack and unpack read of the pattern at argument 1, copied: an allocation on the way may
// run a finalizer that frees the pattern (its environment, and so its descriptors, stay held).
struct PatternParts {
  std::shared_ptr<ProtoEnv> env;
  const pb::Descriptor* type;
  std::vector<const FD*> fields;
};

PatternParts PatternArgument(lua_State* L) {
  const PatternHandle& pattern = Handle<PatternHandle>(L, 1, HandleKind::Pattern);
  // The letters serve as a count only: their number must equal the number of fields, while the
  // letters themselves are not compared with anything.
  if (modules::StringArgument(L, 2).size() != pattern.fields.size()) {
    throw ModuleError("the letters do not match the pattern's " +
                      std::to_string(pattern.fields.size()) + " fields");
  }
  return {pattern.env, pattern.type, pattern.fields};
}

// The bytes of a string, bytes or message value; a message may also come as the {ptr, len}
// that _pattern_unpack gives a sub-message. `owner` keeps lent bytes alive while they are read.
std::string_view BytesOf(lua_State* L, int index, const FD& field, modules::LentBytes& owner) {
  // The index must be an absolute one. The first lua_rawgeti pushes a value, so a negative index
  // would point elsewhere in the second call.
  if (field.cpp_type() == FD::CPPTYPE_MESSAGE && lua_type(L, index) == LUA_TTABLE) {
    lua_rawgeti(L, index, 1);
    lua_rawgeti(L, index, 2);
    // The length now lies directly above the pointer, the layout AddressArgument reads.
    const int pointer = lua_gettop(L) - 1;
    if (!modules::IsAddressArgument(L, pointer)) {
      throw ModuleError("field " + field.name() + ": {pointer, length} expected");
    }
    // The table holds a slice or lent buffer for as long as the value is read.
    const std::string_view bytes = modules::AddressArgument(L, pointer, owner);
    lua_pop(L, 2);
    return bytes;
  }
  const int kind = lua_type(L, index);
  if (kind != LUA_TSTRING && kind != LUA_TNUMBER) {
    throw ModuleError("field " + field.name() + ": string expected, got " + luaL_typename(L, index));
  }
  std::size_t length = 0;
  // A number is turned into a string in its stack slot, so 42 is written as the text "42". An
  // array element is a stack copy at this point, which leaves the script's table unchanged. The
  // view is good while that slot holds the string.
  const char* text = lua_tolstring(L, index, &length);
  const std::string_view bytes(text, length);
  // The check covers string fields of proto3 files. Bytes, sub-messages and proto2 strings pass as
  // they are.
  if (field.type() == FD::TYPE_STRING &&
      field.file()->syntax() == pb::FileDescriptor::SYNTAX_PROTO3 && !IsValidUtf8(bytes)) {
    throw ModuleError("field " + field.name() + ": invalid UTF-8 in string");
  }
  return bytes;
}

// A string is looked up as a value name, even one such as "5", and an unknown name raises an
// error. Other values go through LooseInteger, so a table or boolean becomes 0.
int EnumNumber(lua_State* L, int index, const FD& field) {
  if (lua_type(L, index) == LUA_TSTRING) {
    const pb::EnumValueDescriptor* value = field.enum_type()->FindValueByName(lua_tostring(L, index));
    if (value == nullptr) throw ModuleError(std::string("Write string error : ") + lua_tostring(L, index));
    return value->number();
  }
  // Keeps the low 32 bits: 4294967295 becomes -1.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(LooseInteger(L, index)));
}

// Stricter than LooseInteger: a value that is not a number and does not convert to one raises an
// error instead of counting as 0. A numeric string such as "1.5" is accepted.
double RealOf(lua_State* L, int index, const FD& field) {
  int isNumber = 0;
  const lua_Number value = lua_tonumberx(L, index, &isNumber);
  if (!isNumber) throw ModuleError("field " + field.name() + ": number expected");
  return value;
}

// Writes the value at `index` without its tag (groups and length-delimited values included).
void WriteValue(pb::io::CodedOutputStream& out, lua_State* L, int index, const FD& field) {
  switch (field.type()) {
    case FD::TYPE_INT32:
      // Values beyond 32 bits are cut to their low 32 bits, not clamped, so 4294967301 is written
      // as 5. The cast through the unsigned type picks those bits before the sign is applied.
      WFL::WriteInt32NoTag(static_cast<std::int32_t>(static_cast<std::uint32_t>(LooseInteger(L, index))), &out);
      return;
    case FD::TYPE_SINT32:
      WFL::WriteSInt32NoTag(static_cast<std::int32_t>(static_cast<std::uint32_t>(LooseInteger(L, index))), &out);
      return;
    case FD::TYPE_UINT32:
      WFL::WriteUInt32NoTag(static_cast<std::uint32_t>(LooseInteger(L, index)), &out);
      return;
    case FD::TYPE_INT64:
    case FD::TYPE_UINT64:
      // Both types have the same varint form. A uint64 above INT64_MAX is a negative Lua integer,
      // and the cast restores it: -1 is written as 18446744073709551615.
      WFL::WriteUInt64NoTag(static_cast<std::uint64_t>(LooseInteger(L, index)), &out);
      return;
    case FD::TYPE_SINT64:
      WFL::WriteSInt64NoTag(LooseInteger(L, index), &out);
      return;
    case FD::TYPE_FIXED32:
    case FD::TYPE_SFIXED32:
      WFL::WriteFixed32NoTag(static_cast<std::uint32_t>(LooseInteger(L, index)), &out);
      return;
    case FD::TYPE_FIXED64:
    case FD::TYPE_SFIXED64:
      WFL::WriteFixed64NoTag(static_cast<std::uint64_t>(LooseInteger(L, index)), &out);
      return;
    case FD::TYPE_FLOAT:
      WFL::WriteFloatNoTag(static_cast<float>(RealOf(L, index, field)), &out);
      return;
    case FD::TYPE_DOUBLE:
      WFL::WriteDoubleNoTag(RealOf(L, index, field), &out);
      return;
    case FD::TYPE_BOOL:
      // Lua truth applies, so the number 0 and the empty string are written as true; nil and false
      // give false.
      WFL::WriteBoolNoTag(lua_toboolean(L, index) != 0, &out);
      return;
    case FD::TYPE_ENUM:
      WFL::WriteEnumNoTag(EnumNumber(L, index, field), &out);
      return;
    case FD::TYPE_STRING:
    case FD::TYPE_BYTES:
    case FD::TYPE_MESSAGE: {
      // The owner has to live until WriteRaw has copied the bytes, hence its place in this block.
      modules::LentBytes owner;
      const std::string_view bytes = BytesOf(L, index, field, owner);
      out.WriteVarint32(static_cast<std::uint32_t>(bytes.size()));
      out.WriteRaw(bytes.data(), static_cast<int>(bytes.size()));
      return;
    }
    case FD::TYPE_GROUP: {
      modules::LentBytes owner;
      const std::string_view bytes = BytesOf(L, index, field, owner);
      // A group has no length in front. Its content follows the tag written by WriteField, and the
      // end tag with the same field number closes it.
      out.WriteRaw(bytes.data(), static_cast<int>(bytes.size()));
      WFL::WriteTag(field.number(), WFL::WIRETYPE_END_GROUP, &out);
      return;
    }
  }
}

// An explicit nil skips the field. Any other value is written, including a zero in a proto3 field
// without presence.
void WriteField(pb::io::CodedOutputStream& out, lua_State* L, int index, const FD& field) {
  if (lua_isnil(L, index)) return;  // absent
  const WFL::WireType wireType = ExpectedWireType(field);
  if (!field.is_repeated()) {
    WFL::WriteTag(field.number(), wireType, &out);
    WriteValue(out, L, index, field);
    return;
  }
  if (lua_type(L, index) != LUA_TTABLE) throw ModuleError("need table for array type");
  modules::EnsureStack(L, 4);
  // Length and elements are read raw, so metamethods of the table play no part. A nil inside the
  // counted range is not skipped: an integer field writes 0 for it and a string field raises an
  // error.
  const auto count = static_cast<lua_Integer>(lua_rawlen(L, index));
  if (field.is_packed()) {
    // Without this an empty array would still produce a tag and a zero length.
    if (count == 0) return;
    // The length stands before the elements and is unknown until they are encoded, so they go to a
    // buffer first. {1, 300} in a packed int32 field gives 01 AC 02 and thus length 3. The inner
    // scope matters: the coded stream hands its last bytes to the string when it is destroyed, and
    // size() is right after that.
    std::string elements;
    {
      pb::io::StringOutputStream stream(&elements);
      pb::io::CodedOutputStream packed(&stream);
      for (lua_Integer i = 1; i <= count; ++i) {
        lua_rawgeti(L, index, i);
        // lua_gettop gives the element's absolute index, as BytesOf requires.
        WriteValue(packed, L, lua_gettop(L), field);
        lua_pop(L, 1);
      }
    }
    WFL::WriteTag(field.number(), WFL::WIRETYPE_LENGTH_DELIMITED, &out);
    out.WriteVarint32(static_cast<std::uint32_t>(elements.size()));
    out.WriteString(elements);
    return;
  }
  for (lua_Integer i = 1; i <= count; ++i) {
    lua_rawgeti(L, index, i);
    // Outside packed fields each element repeats the tag.
    WFL::WriteTag(field.number(), wireType, &out);
    WriteValue(out, L, lua_gettop(L), field);
    lua_pop(L, 1);
  }
}

// _pattern_pack(pattern, letters, size, v1, v2, ...) -> bytes
int PatternPack(lua_State* L) {
  const PatternParts pattern = PatternArgument(L);
  std::string bytes;
  {
    // The streams must be destroyed before bytes is read, for the same reason as the packed buffer
    // in WriteField.
    pb::io::StringOutputStream stream(&bytes);
    pb::io::CodedOutputStream out(&stream);
    for (std::size_t i = 0; i < pattern.fields.size(); ++i) {
      // The values begin at argument 4, after pattern, letters and size; the size is not used.
      // Fields go out in pattern order, which need not be field-number order.
      WriteField(out, L, 4 + static_cast<int>(i), *pattern.fields[i]);
    }
  }
  if (bytes.size() > kMaxMessageBytes) throw ModuleError("message too large");
  lua_pushlstring(L, bytes.data(), bytes.size());
  return 1;
}

// A sub-message as {slice, len}: the slice holds a copy of the bytes, so it stays valid for as
// long as the script keeps it, whatever happens to the input.
void PushMessageBytes(lua_State* L, std::string_view bytes) {
  lua_createtable(L, 2, 0);
  modules::PushSlice(L, bytes);
  lua_rawseti(L, -2, 1);
  lua_pushinteger(L, static_cast<lua_Integer>(bytes.size()));
  lua_rawseti(L, -2, 2);
}

// Supplies what unpack returns for a singular field missing from the input. A uint64 default above
// INT64_MAX comes out negative, an enum gives its number, and a message gives a pair of length 0.
void PushDefault(lua_State* L, const FD& field) {
  switch (field.cpp_type()) {
    case FD::CPPTYPE_INT32: lua_pushinteger(L, field.default_value_int32()); return;
    case FD::CPPTYPE_UINT32: lua_pushinteger(L, field.default_value_uint32()); return;
    case FD::CPPTYPE_INT64: lua_pushinteger(L, field.default_value_int64()); return;
    case FD::CPPTYPE_UINT64: lua_pushinteger(L, static_cast<lua_Integer>(field.default_value_uint64())); return;
    case FD::CPPTYPE_DOUBLE: lua_pushnumber(L, field.default_value_double()); return;
    case FD::CPPTYPE_FLOAT: lua_pushnumber(L, field.default_value_float()); return;
    case FD::CPPTYPE_BOOL: lua_pushboolean(L, field.default_value_bool()); return;
    case FD::CPPTYPE_ENUM: lua_pushinteger(L, field.default_value_enum()->number()); return;
    case FD::CPPTYPE_STRING: {
      const std::string& text = field.default_value_string();
      lua_pushlstring(L, text.data(), text.size());
      return;
    }
    case FD::CPPTYPE_MESSAGE: PushMessageBytes(L, {}); return;
  }
}

// _pattern_unpack(pattern, letters, size, bytes | ptr, len) -> one value per field, nothing for
// malformed bytes. Sub-messages come as {ptr, len}.
int PatternUnpack(lua_State* L) {
  const PatternParts pattern = PatternArgument(L);
  modules::LentBytes owner;
  const std::string_view input = BufferArgument(L, 4, owner);
  const int count = static_cast<int>(pattern.fields.size());
  modules::EnsureStack(L, count + 8);
  // Everything below is addressed relative to this top: the value of field i lives at base + 1 +
  // i, and the callback may push and pop above those slots.
  const int base = lua_gettop(L);
  // One slot per field is filled before the bytes are read, so a field that does not occur already
  // has its result: an empty table or the default.
  for (const FD* field : pattern.fields) {
    if (field->is_repeated()) {
      lua_newtable(L);
    } else {
      PushDefault(L, *field);
    }
  }
  std::string error;
  const bool ok = WalkWire(*pattern.env, *pattern.type, input, [&](const FD& field, const WireValue& value) {
    for (int i = 0; i < count; ++i) {
      // Descriptors are compared by address. The loop goes on after a match, so a field listed
      // twice in the pattern fills both of its slots.
      if (pattern.fields[static_cast<std::size_t>(i)] != &field) continue;
      const int slot = base + 1 + i;
      if (field.cpp_type() == FD::CPPTYPE_MESSAGE) {
        PushMessageBytes(L, value.bytes);
      } else {
        PushScalar(L, field, value, true);
      }
      if (field.is_repeated()) {
        // Appends behind the elements so far, which joins repeated values scattered over the input
        // in their order of arrival.
        lua_rawseti(L, slot, static_cast<lua_Integer>(lua_rawlen(L, slot)) + 1);
      } else {
        // The last occurrence wins: an id sent as 1 and later as 2 returns 2. This holds for
        // sub-messages too, whose bytes are replaced and not merged.
        lua_replace(L, slot);
      }
    }
  }, error);
  if (!ok) {
    // The slots may be partly filled when the walk stops, so all are dropped and the reason is
    // left for _last_error.
    pattern.env->SetLastError("unpack " + pattern.type->full_name() + ": " + error);
    lua_settop(L, base);
    return 0;
  }
  return count;
}

}  // namespace

const LuaFunction kPatternFunctions[] = {
    {"_pattern_new", Guarded<"protobuf.c._pattern_new", PatternNew>},
    {"_pattern_size", Guarded<"protobuf.c._pattern_size", PatternSize>},
    {"_pattern_pack", Guarded<"protobuf.c._pattern_pack", PatternPack>},
    {"_pattern_unpack", Guarded<"protobuf.c._pattern_unpack", PatternUnpack>},
    {"_pattern_delete", Guarded<"protobuf.c._pattern_delete", Delete<HandleKind::Pattern>>},
    {nullptr, nullptr},
};

}  // namespace vg::scripting::protobuf_module
