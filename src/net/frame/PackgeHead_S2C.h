#pragma once
// The 11-byte server-to-client header, reused for every incoming frame:
// code (i16), flags (u8), cSeq (i16), cmdId (i16), packetLen (i32), big-endian.

#include <cstdint>
#include <span>

namespace vg::net {

class PackgeHead_S2C {
 public:
  std::int16_t code = 0;
  std::uint8_t flags = 0;
  std::int16_t cSeq = 0;
  std::int16_t cmdId = 0;
  std::int32_t packetLen = 0;
  std::int32_t _startIndex = 0;  // read position

  // Reads the five fields from offset 0 and returns the read position (11). With no bytes, or
  // fewer than a header, it returns 0 and changes nothing but the read position.
  int Deserialization(std::span<const std::uint8_t> bytes);
  // Clears the fields; the read position stays.
  void Reset();
  bool CheckFlags(std::uint8_t FLAG) const;
  void MoveNextPoint(int moveCount) { _startIndex += moveCount; }
  static int GetHeaderStartIndex() { return 7; }
};

}  // namespace vg::net
