/*
 * Turns a message descriptor into an array of per-field wire facts sorted by number, with a name
 * map and a small number table that hold positions in it. TypePlan does this in its constructor
 * and is just read afterwards, so the pointers its lookups return last as long as the plan.
 * TypePlans builds a plan when a type is first asked for, and settles whether a whole tree of
 * types is encoded directly by walking the message fields from a root and remembering the answer.
 */
#include "scripting/modules/ProtobufPlan.h"

#include <algorithm>
#include <memory>

namespace vg::scripting::protobuf_module {
namespace {

using FD = pb::FieldDescriptor;
using WFL = pb::internal::WireFormatLite;

// Field numbers up to this one are found by index; larger ones by a binary search.
constexpr int kDenseNumbers = 256;

FieldPlan PlanField(const FD& field) {
  FieldPlan plan;
  plan.field = &field;
  plan.type = field.type();
  plan.wireType = WFL::WireTypeForFieldType(static_cast<WFL::FieldType>(field.type()));
  // This tag keeps the element's own wire type even for a packed field. For packed int32 field 4
  // it is 4 << 3 | 0 = 32, while packedTag is 4 << 3 | 2 = 34.
  plan.tag = WFL::MakeTag(field.number(), plan.wireType);
  plan.repeated = field.is_repeated();
  plan.packed = field.is_packed();
  plan.packable = plan.repeated && FD::IsTypePackable(field.type());
  if (plan.packed) plan.packedTag = WFL::MakeTag(field.number(), WFL::WIRETYPE_LENGTH_DELIMITED);
  plan.implicitPresence = !plan.repeated && !field.has_presence();
  return plan;
}

}  // namespace

TypePlan::TypePlan(const pb::Descriptor& type) : m_Type(type) {
  m_Fields.reserve(static_cast<std::size_t>(type.field_count()));
  for (int i = 0; i < type.field_count(); ++i) {
    const FD& field = *type.field(i);
    m_Fields.push_back(PlanField(field));
    m_HasRepeatedField = m_HasRepeatedField || field.is_repeated();
    m_HasMessageField = m_HasMessageField || field.message_type() != nullptr;
    if (field.is_map() || field.type() == FD::TYPE_GROUP) m_EncodedDirectly = false;
  }
  // The "real" count leaves out the synthetic oneofs behind proto3 optional fields.
  if (type.real_oneof_decl_count() > 0 || Extendable()) m_EncodedDirectly = false;
  // Sorting must come before the indexes are filled, since they store positions.
  std::sort(m_Fields.begin(), m_Fields.end(), [](const FieldPlan& a, const FieldPlan& b) {
    return a.field->number() < b.field->number();
  });
  const int largest = m_Fields.empty() ? 0 : m_Fields.back().field->number();
  // A largest number of 5 gives 6 slots, 1000 gives 257. Entries hold position + 1, so 0 can mean
  // no field.
  m_ByNumber.assign(static_cast<std::size_t>(std::min(largest, kDenseNumbers) + 1), 0);
  for (std::uint32_t i = 0; i < m_Fields.size(); ++i) {
    const FD& field = *m_Fields[i].field;
    m_ByName.emplace(field.name(), i);
    if (field.number() <= kDenseNumbers) m_ByNumber[static_cast<std::size_t>(field.number())] = static_cast<std::int32_t>(i + 1);
  }
}

const FieldPlan* TypePlan::ByName(std::string_view name) const {
  const auto found = m_ByName.find(name);
  return found == m_ByName.end() ? nullptr : &m_Fields[found->second];
}

const FieldPlan* TypePlan::ByNumber(int number) const {
  if (number >= 0 && static_cast<std::size_t>(number) < m_ByNumber.size()) {
    const std::int32_t index = m_ByNumber[static_cast<std::size_t>(number)];
    return index == 0 ? nullptr : &m_Fields[static_cast<std::size_t>(index - 1)];
  }
  const auto found = std::lower_bound(m_Fields.begin(), m_Fields.end(), number,
                                      [](const FieldPlan& plan, int n) { return plan.field->number() < n; });
  return found != m_Fields.end() && found->field->number() == number ? &*found : nullptr;
}

const TypePlan& TypePlans::Of(const pb::Descriptor& type) {
  // The plan lives on the heap, so references to it survive a rehash of the map.
  std::unique_ptr<TypePlan>& plan = m_Plans[&type];
  if (!plan) plan = std::make_unique<TypePlan>(type);
  return *plan;
}

bool TypePlans::TreeEncodedDirectly(const pb::Descriptor& root) {
  if (const auto known = m_Trees.find(&root); known != m_Trees.end()) return known->second;
  // Every type reachable from the root, each visited once (recursive types included).
  std::vector<const pb::Descriptor*> reached{&root};
  bool direct = true;
  // Indexed because push_back may move the vector's elements during the loop.
  for (std::size_t i = 0; i < reached.size() && direct; ++i) {
    const pb::Descriptor& type = *reached[i];
    direct = Of(type).EncodedDirectly();
    for (int f = 0; f < type.field_count(); ++f) {
      const pb::Descriptor* sub = type.field(f)->message_type();
      if (sub != nullptr && std::find(reached.begin(), reached.end(), sub) == reached.end()) {
        reached.push_back(sub);
      }
    }
  }
  m_Trees.emplace(&root, direct);
  return direct;
}

}  // namespace vg::scripting::protobuf_module
