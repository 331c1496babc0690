#pragma once
// Constants of the game-server frame format shared by the frame reader, the body decoder and the
// connection handler.

#include <cstdint>

namespace vg::net {

// Client header: flags, serial, command id, body length.
inline constexpr int kClientHeaderLength = 9;
// Server header: code, flags, serial, command id, body length.
inline constexpr int kServerHeaderLength = 11;
// Offset of the body length in the server header; the reader needs it before anything else.
inline constexpr int kServerLengthOffset = 7;
inline constexpr int kServerFlagsOffset = 2;
inline constexpr int kServerCommandOffset = 5;
// Flag number 2 (bit 0x02): the body is an LZ4 block preceded by its raw length.
inline constexpr std::uint8_t kCompressedFlagBit = 0x02;
// Upper bound of a body length (on the wire or after decompression) unless configured otherwise:
// nothing is allocated from a length above it.
inline constexpr std::int32_t kDefaultMaxBodyLength = 16 * 1024 * 1024;

}  // namespace vg::net
