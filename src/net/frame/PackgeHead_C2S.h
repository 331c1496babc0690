#pragma once
// The 9-byte client-to-server header, reused for every outgoing frame:
// flags (u8), cSeq (i16), cmdId (i16), packetLen (i32), big-endian.

#include <cstdint>
#include <vector>

namespace vg::net {

class PackgeHead_C2S {
 public:
  std::uint8_t flags = 0;
  std::int16_t cSeq = 0;
  std::int16_t cmdId = 0;
  std::int32_t packetLen = 0;

  void Reset();
  // Flag numbers run 1..8 (flag F is bit 1 << (F - 1)); other numbers are ignored.
  void SetFlags(std::uint8_t FLAG, bool add);
  void SetValue(std::int16_t cSeq, std::int16_t cmdId, std::int32_t packetLen);
  // Appends the 9 header bytes; a null list is ignored.
  void SerializationToList(std::vector<std::uint8_t>* packages) const;
};

}  // namespace vg::net
