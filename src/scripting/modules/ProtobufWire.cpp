/*
 * Reads raw values off the protobuf wire and turns them into Lua values. ReadWireValue keeps
 * varints and fixed-width values as 64 raw bits and length-delimited ones as a view into the
 * input; PushScalar gives them meaning from the field's declared type. ExpectedWireType and
 * IsPackable tell WalkWire which encodings a field accepts. The bytes are not copied, so the input
 * must outlive a WireValue that views it.
 */
#include "scripting/modules/ProtobufWire.h"

#include <lua.hpp>

#include <bit>

namespace vg::scripting::protobuf_module {
namespace {

using WFL = pb::internal::WireFormatLite;
using FD = pb::FieldDescriptor;

}  // namespace

WFL::WireType ExpectedWireType(const FD& field) {
  return WFL::WireTypeForFieldType(static_cast<WFL::FieldType>(field.type()));
}

bool IsPackable(const FD& field) {
  return field.is_repeated() && FD::IsTypePackable(field.type());
}

bool ReadWireValue(pb::io::CodedInputStream& in, WFL::WireType type, WireValue& value) {
  switch (type) {
    case WFL::WIRETYPE_VARINT:
      return in.ReadVarint64(&value.bits);
    case WFL::WIRETYPE_FIXED32: {
      std::uint32_t bits = 0;
      if (!in.ReadLittleEndian32(&bits)) return false;
      // Zero-extended: the sign of an sfixed32 is restored later, in PushScalar.
      value.bits = bits;
      return true;
    }
    case WFL::WIRETYPE_FIXED64:
      return in.ReadLittleEndian64(&value.bits);
    case WFL::WIRETYPE_LENGTH_DELIMITED: {
      std::uint32_t length = 0;
      if (!in.ReadVarint32(&length)) return false;
      const void* data = nullptr;
      int available = 0;
      // An empty value at the very end of the input leaves no buffer to point at, and
      // GetDirectBufferPointer would fail there, so zero length bypasses it.
      if (length > 0) {
        if (!in.GetDirectBufferPointer(&data, &available) ||
            static_cast<std::uint32_t>(available) < length) {
          return false;
        }
      }
      value.bytes = std::string_view(static_cast<const char*>(data), length);
      // The length was checked against an int count of available bytes, so the cast cannot
      // overflow.
      return in.Skip(static_cast<int>(length));
    }
    default:
      // Group tags carry no value to read here; WalkWire cuts out a group's body itself.
      return false;
  }
}

bool PushScalar(lua_State* L, const FD& field, const WireValue& value, bool enumAsNumber) {
  const std::uint64_t bits = value.bits;
  switch (field.type()) {
    case FD::TYPE_INT32:
    case FD::TYPE_SFIXED32:
      // A negative int32 travels sign-extended to 64 bits: -1 arrives with all bits set, and its
      // low 32 bits give -1 again.
      lua_pushinteger(L, static_cast<std::int32_t>(static_cast<std::uint32_t>(bits)));
      return true;
    case FD::TYPE_UINT32:
    case FD::TYPE_FIXED32:
      lua_pushinteger(L, static_cast<std::uint32_t>(bits));
      return true;
    case FD::TYPE_SINT32:
      // ZigZag alternates signs: 1 decodes to -1, 2 to 1 and 3 to -2.
      lua_pushinteger(L, WFL::ZigZagDecode32(static_cast<std::uint32_t>(bits)));
      return true;
    case FD::TYPE_INT64:
    case FD::TYPE_UINT64:
    case FD::TYPE_FIXED64:
    case FD::TYPE_SFIXED64:
      lua_pushinteger(L, static_cast<lua_Integer>(bits));
      return true;
    case FD::TYPE_SINT64:
      lua_pushinteger(L, WFL::ZigZagDecode64(bits));
      return true;
    case FD::TYPE_BOOL:
      lua_pushboolean(L, bits != 0);
      return true;
    case FD::TYPE_FLOAT:
      lua_pushnumber(L, std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
      return true;
    case FD::TYPE_DOUBLE:
      lua_pushnumber(L, std::bit_cast<double>(bits));
      return true;
    case FD::TYPE_ENUM: {
      const int number = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
      if (enumAsNumber) {
        lua_pushinteger(L, number);
        return true;
      }
      const pb::EnumValueDescriptor* name = field.enum_type()->FindValueByNumber(number);
      if (name == nullptr) return false;
      lua_pushlstring(L, name->name().data(), name->name().size());
      return true;
    }
    case FD::TYPE_STRING:
    case FD::TYPE_BYTES:
    case FD::TYPE_MESSAGE:
    case FD::TYPE_GROUP:
      lua_pushlstring(L, value.bytes.data(), value.bytes.size());
      return true;
  }
  return false;
}

}  // namespace vg::scripting::protobuf_module
