#include "scripting/modules/ProtobufDraft.h"

#include <algorithm>

namespace vg::scripting::protobuf_module {
namespace {

using WFL = pb::internal::WireFormatLite;

// Nodes with up to this many values sort them by insertion.
constexpr std::size_t kInsertionSorted = 32;

void PutVarint(std::string& out, std::uint64_t value) {
  char bytes[10];
  std::size_t n = 0;
  while (value >= 0x80) {
    bytes[n++] = static_cast<char>(value | 0x80);
    value >>= 7;
  }
  bytes[n++] = static_cast<char>(value);
  out.append(bytes, n);
}

std::size_t VarintSize(std::uint64_t value) {
  std::size_t n = 1;
  while (value >= 0x80) {
    value >>= 7;
    ++n;
  }
  return n;
}

void PutFixed(std::string& out, std::uint64_t bits, std::size_t width) {
  char bytes[8];
  for (std::size_t i = 0; i < width; ++i) bytes[i] = static_cast<char>(bits >> (8 * i));
  out.append(bytes, width);
}

void PutBits(std::string& out, WFL::WireType wireType, std::uint64_t bits) {
  switch (wireType) {
    case WFL::WIRETYPE_FIXED32: PutFixed(out, bits, 4); return;
    case WFL::WIRETYPE_FIXED64: PutFixed(out, bits, 8); return;
    default: PutVarint(out, bits); return;
  }
}

std::size_t BitsSize(WFL::WireType wireType, std::uint64_t bits) {
  switch (wireType) {
    case WFL::WIRETYPE_FIXED32: return 4;
    case WFL::WIRETYPE_FIXED64: return 8;
    default: return VarintSize(bits);
  }
}

}  // namespace

WireDraft::WireDraft(const TypePlan& root) { m_Nodes.push_back({&root}); }

void WireDraft::Append(Node node, Entry entry) {
  const auto index = static_cast<std::uint32_t>(m_Entries.size());
  m_Entries.push_back(entry);
  NodeEntries& entries = m_Nodes[node];
  if (entries.last == kNone) {
    entries.first = index;
  } else {
    m_Entries[entries.last].next = index;
  }
  entries.last = index;
}

void WireDraft::AddBits(Node node, const FieldPlan& field, std::uint64_t bits) {
  Append(node, {&field, bits, 0, kNone, Kind::Bits});
}

void WireDraft::AddText(Node node, const FieldPlan& field, std::string_view text) {
  const std::uint64_t offset = m_Text.size();
  m_Text.append(text);
  Append(node, {&field, offset, static_cast<std::uint32_t>(text.size()), kNone, Kind::Text});
}

void WireDraft::Clear(Node node, const FieldPlan& field) {
  Append(node, {&field, 0, 0, kNone, Kind::Cleared});
}

WireDraft::Node WireDraft::Child(Node node, const FieldPlan& field, const TypePlan& plan) {
  if (!field.repeated) {
    for (std::uint32_t e = m_Nodes[node].first; e != kNone; e = m_Entries[e].next) {
      if (m_Entries[e].field == &field) return static_cast<Node>(m_Entries[e].value);
    }
  }
  const auto child = static_cast<Node>(m_Nodes.size());
  m_Nodes.push_back({&plan});
  Append(node, {&field, child, 0, kNone, Kind::Child});
  return child;
}

void WireDraft::Encode(Node node, std::string& out) const {
  out.clear();
  out.reserve(m_Text.size() + 4 * m_Entries.size());
  std::vector<std::uint32_t> scratch;
  scratch.reserve(m_Entries.size());
  EncodeNode(node, out, scratch);
}

bool WireDraft::IsZero(const Entry& entry) const {
  return entry.kind == Kind::Text ? entry.length == 0 : entry.value == 0;
}

void WireDraft::EncodeNode(Node node, std::string& out, std::vector<std::uint32_t>& scratch) const {
  // The node's entries by field, in the order given within a field. A plan keeps its fields in
  // number order, so their addresses sort the same way.
  const std::size_t begin = scratch.size();
  for (std::uint32_t e = m_Nodes[node].first; e != kNone; e = m_Entries[e].next) scratch.push_back(e);
  const std::size_t end = scratch.size();
  const auto byField = [this](std::uint32_t a, std::uint32_t b) { return m_Entries[a].field < m_Entries[b].field; };
  if (end - begin <= kInsertionSorted) {
    // Few values (most messages): sorted in place, without the buffer of a stable sort.
    for (std::size_t i = begin + 1; i < end; ++i) {
      const std::uint32_t e = scratch[i];
      std::size_t at = i;
      for (; at > begin && byField(e, scratch[at - 1]); --at) scratch[at] = scratch[at - 1];
      scratch[at] = e;
    }
  } else {
    std::stable_sort(scratch.begin() + static_cast<std::ptrdiff_t>(begin), scratch.end(), byField);
  }
  for (std::size_t run = begin; run < end;) {
    const FieldPlan& field = *m_Entries[scratch[run]].field;
    std::size_t runEnd = run + 1;
    while (runEnd < end && m_Entries[scratch[runEnd]].field == &field) ++runEnd;
    if (!field.repeated) {
      const Entry& last = m_Entries[scratch[runEnd - 1]];
      if (last.kind != Kind::Cleared && !(field.implicitPresence && IsZero(last))) {
        EncodeValue(last, out, scratch);
      }
    } else if (field.packed) {
      std::size_t size = 0;
      for (std::size_t i = run; i < runEnd; ++i) size += BitsSize(field.wireType, m_Entries[scratch[i]].value);
      PutVarint(out, field.packedTag);
      PutVarint(out, size);
      for (std::size_t i = run; i < runEnd; ++i) PutBits(out, field.wireType, m_Entries[scratch[i]].value);
    } else {
      for (std::size_t i = run; i < runEnd; ++i) EncodeValue(m_Entries[scratch[i]], out, scratch);
    }
    run = runEnd;
  }
  scratch.resize(begin);
}

void WireDraft::EncodeValue(const Entry& entry, std::string& out, std::vector<std::uint32_t>& scratch) const {
  PutVarint(out, entry.field->tag);
  switch (entry.kind) {
    case Kind::Bits:
      PutBits(out, entry.field->wireType, entry.value);
      return;
    case Kind::Text:
      PutVarint(out, entry.length);
      out.append(m_Text, static_cast<std::size_t>(entry.value), entry.length);
      return;
    case Kind::Child: {
      // The length goes in front once the body is written: one byte is kept for it, and the
      // body moves up if the length needs more.
      const std::size_t start = out.size() + 1;
      out.push_back('\0');
      EncodeNode(static_cast<Node>(entry.value), out, scratch);
      const std::size_t length = out.size() - start;
      const std::size_t lengthSize = VarintSize(length);
      if (lengthSize > 1) out.insert(start, lengthSize - 1, '\0');
      std::string lengthBytes;
      PutVarint(lengthBytes, length);
      out.replace(start - 1, lengthSize, lengthBytes);
      return;
    }
    case Kind::Cleared:
      return;
  }
}

}  // namespace vg::scripting::protobuf_module
