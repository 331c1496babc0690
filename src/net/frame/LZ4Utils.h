#pragma once
// Body compression of the game-server frames: a 4-byte big-endian raw length followed by one LZ4
// block. Also reachable from the scripts on byte strings.
//
// Decompress trusts nothing in its input: the raw length must be non-negative, within the caller's
// maximum and reachable from the block's size, and only the bounds-checked decoder is used.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "net/frame/FrameFormat.h"

namespace vg::net {

class LZ4Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class LZ4Utils {
 public:
  static constexpr int kRawLengthSize = 4;

  // Throws LZ4Error for an input the block format cannot hold (about 2 GB).
  static std::vector<std::uint8_t> Compress(std::span<const std::uint8_t> src);
  // Throws LZ4Error: a short input, a raw length out of bounds, a corrupt block, or "Decompressed
  // size does not match the original size." when the block decodes to another length.
  static std::vector<std::uint8_t> Decompress(std::span<const std::uint8_t> src,
                                              std::int32_t maxRawLength = kDefaultMaxBodyLength);

  // The same into a buffer the caller keeps between calls: `out` grows when it is too short and
  // is never shrunk or cleared, so a reused buffer costs no allocation and no zero-filling. The
  // result is the returned span, the first bytes of `out`; it stays valid until `out` changes.
  // Errors as above; `out` holds no meaningful bytes after one.
  static std::span<const std::uint8_t> CompressInto(std::span<const std::uint8_t> src,
                                                    std::vector<std::uint8_t>& out);
  static std::span<const std::uint8_t> DecompressInto(std::span<const std::uint8_t> src,
                                                      std::vector<std::uint8_t>& out,
                                                      std::int32_t maxRawLength = kDefaultMaxBodyLength);

  // The checks on the raw-length prefix alone, without decoding: empty when the prefix is
  // acceptable, otherwise the reason.
  static std::string CheckRawLength(std::span<const std::uint8_t> src, std::int32_t maxRawLength);
  // The longest output an LZ4 block of `blockSize` bytes can decode to (a block expands at most
  // 255 to 1).
  static std::int64_t MaxDecodedLength(std::size_t blockSize);
};

}  // namespace vg::net
