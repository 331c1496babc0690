#pragma once
// Walks the wire format of one message without building it: each field the type declares is
// handed to a visitor with its raw value, sub-messages as their bytes, untouched. Packed and
// unpacked encodings of repeated scalars are both accepted. Used where the bytes themselves
// matter: decoding into lazy tables and unpacking patterns.

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/wire_format_lite.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "scripting/modules/ProtobufCore.h"

namespace vg::scripting::protobuf_module {

// One value on the wire: the bits of a varint or fixed-width value, or the bytes of a
// length-delimited one (and of a group's body).
struct WireValue {
  std::uint64_t bits = 0;
  std::string_view bytes;
};

// The wire type that a field's values use when not packed.
pb::internal::WireFormatLite::WireType ExpectedWireType(const pb::FieldDescriptor& field);
bool IsPackable(const pb::FieldDescriptor& field);

// Reads the value of `type` at the stream's position into `value`; false when malformed.
bool ReadWireValue(pb::io::CodedInputStream& in, pb::internal::WireFormatLite::WireType type,
                   WireValue& value);

// Calls visit(field, value) for each field of `type` on the wire, in wire order, elements of
// packed records one by one. Unknown field numbers are skipped. False, with `error` set, for
// malformed bytes or a wire type that does not fit its field.
template <class Visit>
bool WalkWire(ProtoEnv& env, const pb::Descriptor& type, std::string_view bytes,
              Visit&& visit, std::string& error) {
  using WFL = pb::internal::WireFormatLite;
  if (bytes.size() > kMaxMessageBytes) {
    error = "message too large";
    return false;
  }
  const TypePlan& plan = env.Plan(type);
  pb::io::CodedInputStream in(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                              static_cast<int>(bytes.size()));
  while (true) {
    // The message ends only between fields: a tag the input cuts off is malformed.
    const int tagStart = in.CurrentPosition();
    if (tagStart == static_cast<int>(bytes.size())) return true;
    const std::uint32_t tag = in.ReadTag();
    if (tag == 0) {
      // Cut off: the varint still asks for more when the input ends.
      const bool cutOff = in.CurrentPosition() == static_cast<int>(bytes.size()) &&
                          (static_cast<unsigned char>(bytes.back()) & 0x80) != 0;
      error = cutOff ? "truncated tag at offset " + std::to_string(tagStart)
                     : "malformed tag at offset " + std::to_string(in.CurrentPosition());
      return false;
    }
    const int number = WFL::GetTagFieldNumber(tag);
    const WFL::WireType wireType = WFL::GetTagWireType(tag);
    if (wireType == WFL::WIRETYPE_END_GROUP) {
      error = "unexpected end of group";
      return false;
    }
    const FieldPlan* declared = plan.ByNumber(number);
    const pb::FieldDescriptor* field =
        declared != nullptr ? declared->field
                            : plan.Extendable() ? env.FindFieldByNumber(type, number) : nullptr;
    if (field == nullptr) {
      if (!WFL::SkipField(&in, tag)) {
        error = "malformed field " + std::to_string(number);
        return false;
      }
      continue;
    }
    const WFL::WireType expected = declared != nullptr ? declared->wireType : ExpectedWireType(*field);
    const bool packable = declared != nullptr ? declared->packable : IsPackable(*field);
    if (wireType == WFL::WIRETYPE_LENGTH_DELIMITED && expected != wireType && packable) {
      WireValue record;
      if (!ReadWireValue(in, wireType, record)) {
        error = "truncated packed field " + field->name();
        return false;
      }
      pb::io::CodedInputStream elements(reinterpret_cast<const std::uint8_t*>(record.bytes.data()),
                                        static_cast<int>(record.bytes.size()));
      while (elements.CurrentPosition() < static_cast<int>(record.bytes.size())) {
        WireValue element;
        if (!ReadWireValue(elements, expected, element)) {
          error = "malformed packed field " + field->name();
          return false;
        }
        visit(*field, element);
      }
      continue;
    }
    if (wireType != expected) {
      error = "wire type " + std::to_string(wireType) + " does not fit field " + field->name();
      return false;
    }
    WireValue value;
    if (wireType == WFL::WIRETYPE_START_GROUP) {
      // The group's body runs up to its end tag, which SkipField consumes.
      const int start = in.CurrentPosition();
      if (!WFL::SkipField(&in, tag)) {
        error = "malformed group " + field->name();
        return false;
      }
      const int endTagSize = pb::io::CodedOutputStream::VarintSize32(
          WFL::MakeTag(number, WFL::WIRETYPE_END_GROUP));
      value.bytes = bytes.substr(static_cast<std::size_t>(start),
                                 static_cast<std::size_t>(in.CurrentPosition() - start - endTagSize));
    } else if (!ReadWireValue(in, wireType, value)) {
      error = "truncated field " + field->name();
      return false;
    }
    visit(*field, value);
  }
}

// Pushes the Lua value of a scalar (non-message) wire value: integers signed as declared
// (fixed32 and uint32 unsigned, uint64 above 2^63-1 as its two's complement), floats, booleans,
// strings, enums as their value name (or number when `enumAsNumber`). Pushes nothing and
// returns false for an enum number without a name.
bool PushScalar(lua_State* L, const pb::FieldDescriptor& field, const WireValue& value,
                bool enumAsNumber);

}  // namespace vg::scripting::protobuf_module
