/*
 * Fills the outgoing header and appends it to a caller's byte list, so flags and values have to be
 * set before the header is serialized.
 */
#include "net/frame/PackgeHead_C2S.h"

#include "net/frame/BigEndianConverter.h"

namespace vg::net {

void PackgeHead_C2S::Reset() {
  flags = 0;
  cSeq = 0;
  cmdId = 0;
  packetLen = 0;
}

void PackgeHead_C2S::SetFlags(std::uint8_t FLAG, bool add) {
  if (FLAG < 1 || FLAG > 8) return;
  // Flag 3 gives 1 << 2 = 4: adding it turns flags 1 into 5, and removing it turns 5 back into 1.
  const auto bit = static_cast<std::uint8_t>(1u << (FLAG - 1));
  flags = add ? static_cast<std::uint8_t>(flags | bit) : static_cast<std::uint8_t>(flags & ~bit);
}

// Leaves flags alone, so bits set for an earlier frame stay until Reset or SetFlags clears them.
void PackgeHead_C2S::SetValue(std::int16_t serial, std::int16_t command, std::int32_t length) {
  cSeq = serial;
  cmdId = command;
  packetLen = length;
}

void PackgeHead_C2S::SerializationToList(std::vector<std::uint8_t>* packages) const {
  if (packages == nullptr) return;
  packages->push_back(flags);
  BigEndianConverter::Append(*packages, cSeq);
  BigEndianConverter::Append(*packages, cmdId);
  BigEndianConverter::Append(*packages, packetLen);
}

}  // namespace vg::net
