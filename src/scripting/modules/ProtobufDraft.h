#pragma once
// A message being written by a writer and its child writers: the values given, kept in the
// order given, encoded straight to the wire into one buffer. The bytes are those libprotobuf
// serializes after the same calls on a dynamic message: fields in number order, the last value
// of a singular field, repeated values in the order given (packed where the field is), a
// singular sub-message shared by every writer asked for it, and plain proto3 scalars left out
// at zero. Only types whose plan is encoded directly are drafted (no map, group, oneof or
// extension anywhere below the root).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scripting/modules/ProtobufPlan.h"

namespace vg::scripting::protobuf_module {

class WireDraft {
 public:
  using Node = std::uint32_t;  // one message of the draft; the root is node 0
  static constexpr Node kRoot = 0;

  explicit WireDraft(const TypePlan& root);

  const TypePlan& PlanOf(Node node) const { return *m_Nodes[node].plan; }

  // A value already in its wire form: the varint's value (sign-extended for int32 and enums,
  // zigzagged for sint32/sint64) or the bits of a fixed-width one.
  void AddBits(Node node, const FieldPlan& field, std::uint64_t bits);
  void AddText(Node node, const FieldPlan& field, std::string_view text);
  // Leaves a singular field out again.
  void Clear(Node node, const FieldPlan& field);
  // A new element of a repeated message field, or the one sub-message of a singular field.
  Node Child(Node node, const FieldPlan& field, const TypePlan& plan);

  // Whether nothing has been given yet.
  bool Empty() const { return m_Entries.empty(); }

  // Replaces `out` with the bytes of `node` (the root's, or a child writer's own).
  void Encode(Node node, std::string& out) const;

 private:
  static constexpr std::uint32_t kNone = 0xffffffffu;
  enum class Kind : std::uint8_t { Bits, Text, Child, Cleared };
  struct Entry {
    const FieldPlan* field;
    std::uint64_t value;  // bits, the text's offset, or the child node
    std::uint32_t length = 0;  // of a text
    std::uint32_t next = kNone;  // the node's next entry
    Kind kind;
  };
  struct NodeEntries {
    const TypePlan* plan;
    std::uint32_t first = kNone;
    std::uint32_t last = kNone;
  };

  void Append(Node node, Entry entry);
  void EncodeNode(Node node, std::string& out, std::vector<std::uint32_t>& scratch) const;
  void EncodeValue(const Entry& entry, std::string& out, std::vector<std::uint32_t>& scratch) const;
  bool IsZero(const Entry& entry) const;

  std::vector<NodeEntries> m_Nodes;
  std::vector<Entry> m_Entries;
  std::string m_Text;  // the bytes of every text value
};

}  // namespace vg::scripting::protobuf_module
