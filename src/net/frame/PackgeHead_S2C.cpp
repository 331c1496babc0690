/*
 * Decodes a received header by moving _startIndex across the bytes, then answers flag queries from
 * the decoded byte.
 */
#include "net/frame/PackgeHead_S2C.h"

#include "net/frame/BigEndianConverter.h"
#include "net/frame/FrameFormat.h"

namespace vg::net {

int PackgeHead_S2C::Deserialization(std::span<const std::uint8_t> bytes) {
  _startIndex = 0;
  if (bytes.size() < static_cast<std::size_t>(kServerHeaderLength)) return 0;
  code = BigEndianConverter::ToInt16(bytes, _startIndex);
  // Each move equals the width of the field just read, so the fields start at 0, 2, 3, 5 and 7; a
  // wrong width would shift every later field.
  MoveNextPoint(2);
  flags = BigEndianConverter::ToByte(bytes, _startIndex);
  MoveNextPoint(1);
  cSeq = BigEndianConverter::ToInt16(bytes, _startIndex);
  MoveNextPoint(2);
  cmdId = BigEndianConverter::ToInt16(bytes, _startIndex);
  MoveNextPoint(2);
  packetLen = BigEndianConverter::ToInt32(bytes, _startIndex);
  MoveNextPoint(4);
  return _startIndex;
}

void PackgeHead_S2C::Reset() {
  code = 0;
  flags = 0;
  cSeq = 0;
  cmdId = 0;
  packetLen = 0;
}

bool PackgeHead_S2C::CheckFlags(std::uint8_t FLAG) const {
  if (FLAG < 1 || FLAG > 8) return false;
  // Flag 4 tests 1 << 3 = 8, which is set in flags 10 (8 + 2) but not in flags 2.
  return (flags & (1u << (FLAG - 1))) != 0;
}

}  // namespace vg::net
