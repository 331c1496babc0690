#pragma once
// A message type prepared once for the writers and the wire walk: its fields by name and by
// number, each with its tags and the rule that decides whether a value is written. A plan
// depends on its descriptor only, and descriptors never change once built; extensions, which a
// later registration may add to a type, are not in the plan and are looked up in the pool.

#include <google/protobuf/descriptor.h>
#include <google/protobuf/wire_format_lite.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vg::scripting::protobuf_module {

namespace pb = google::protobuf;

struct FieldPlan {
  const pb::FieldDescriptor* field = nullptr;
  pb::FieldDescriptor::Type type = pb::FieldDescriptor::TYPE_INT32;
  pb::internal::WireFormatLite::WireType wireType = pb::internal::WireFormatLite::WIRETYPE_VARINT;
  std::uint32_t tag = 0;        // the tag of one value
  std::uint32_t packedTag = 0;  // the tag of a packed record (packed fields only)
  bool repeated = false;
  bool packed = false;  // repeated values go out as one packed record
  bool packable = false;  // repeated values may come in packed records
  // A singular field without presence (a plain proto3 scalar) is written only when its value
  // is not the type's zero.
  bool implicitPresence = false;
};

class TypePlan {
 public:
  explicit TypePlan(const pb::Descriptor& type);
  TypePlan(const TypePlan&) = delete;
  TypePlan& operator=(const TypePlan&) = delete;

  const pb::Descriptor& Type() const { return m_Type; }
  // The declared field of that name or number; nullptr for anything else (extensions included).
  const FieldPlan* ByName(std::string_view name) const;
  const FieldPlan* ByNumber(int number) const;
  bool HasRepeatedField() const { return m_HasRepeatedField; }
  // Whether a declared field holds messages (groups and map entries included).
  bool HasMessageField() const { return m_HasMessageField; }
  // Whether the type can hold extensions, which the plan does not know.
  bool Extendable() const { return m_Type.extension_range_count() > 0; }
  // Whether the writers encode the type themselves: it has no map, group or oneof field and no
  // extension range. A type that does not keeps its values in a dynamic message.
  bool EncodedDirectly() const { return m_EncodedDirectly; }

 private:
  const pb::Descriptor& m_Type;
  std::vector<FieldPlan> m_Fields;  // in field-number order
  std::unordered_map<std::string_view, std::uint32_t> m_ByName;
  std::vector<std::int32_t> m_ByNumber;  // field index + 1 for small numbers, 0 for none
  bool m_EncodedDirectly = true;
  bool m_HasRepeatedField = false;
  bool m_HasMessageField = false;
};

// The plans of one descriptor pool, made on first use.
class TypePlans {
 public:
  const TypePlan& Of(const pb::Descriptor& type);
  // Whether `type` and every message type reachable from its fields are encoded directly.
  bool TreeEncodedDirectly(const pb::Descriptor& type);

 private:
  std::unordered_map<const pb::Descriptor*, std::unique_ptr<TypePlan>> m_Plans;
  std::unordered_map<const pb::Descriptor*, bool> m_Trees;
};

}  // namespace vg::scripting::protobuf_module
