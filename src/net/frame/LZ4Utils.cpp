/*
 * Packs a body as its raw length followed by one LZ4 block, and unpacks it again. The Into
 * variants do the work in the caller's buffer and return a span over the part in use, while
 * Compress and Decompress wrap them with a fresh vector. Unpacking puts the length prefix through
 * CheckRawLength before the buffer is sized from it, so a refused length costs no allocation.
 */
#include "net/frame/LZ4Utils.h"

#include <lz4.h>

#include <fmt/format.h>

#include "net/frame/BigEndianConverter.h"

namespace vg::net {

std::span<const std::uint8_t> LZ4Utils::CompressInto(std::span<const std::uint8_t> src,
                                                     std::vector<std::uint8_t>& out) {
  if (src.size() > static_cast<std::size_t>(LZ4_MAX_INPUT_SIZE)) {
    throw LZ4Error(fmt::format("Input of {} bytes is too large to compress.", src.size()));
  }
  const int inputSize = static_cast<int>(src.size());
  const int bound = LZ4_compressBound(inputSize);
  const std::size_t needed = static_cast<std::size_t>(bound) + kRawLengthSize;
  // Room for the worst case, prefix included, is made before encoding. The buffer may therefore be
  // longer than the result, and only the returned span tells how much of it counts.
  if (out.size() < needed) out.resize(needed);
  const auto length = BigEndianConverter::GetBytes(static_cast<std::int32_t>(inputSize));
  std::copy(length.begin(), length.end(), out.begin());
  const int encoded =
      LZ4_compress_default(reinterpret_cast<const char*>(src.data()),
                           reinterpret_cast<char*>(out.data() + kRawLengthSize), inputSize, bound);
  if (encoded <= 0) throw LZ4Error("LZ4 compression failed.");
  return {out.data(), static_cast<std::size_t>(encoded) + kRawLengthSize};
}

std::vector<std::uint8_t> LZ4Utils::Compress(std::span<const std::uint8_t> src) {
  std::vector<std::uint8_t> out;
  // The size is read before the resize, which then cuts the worst-case buffer down to the bytes
  // written.
  const std::size_t size = CompressInto(src, out).size();
  out.resize(size);
  return out;
}

std::int64_t LZ4Utils::MaxDecodedLength(std::size_t blockSize) {
  return static_cast<std::int64_t>(blockSize) * 255;
}

std::string LZ4Utils::CheckRawLength(std::span<const std::uint8_t> src, std::int32_t maxRawLength) {
  if (src.size() < static_cast<std::size_t>(kRawLengthSize)) {
    return fmt::format("Compressed body of {} bytes has no raw length.", src.size());
  }
  const std::int32_t raw = BigEndianConverter::ToInt32(src, 0);
  if (raw < 0) return fmt::format("Raw length {} is negative.", raw);
  if (raw > maxRawLength) {
    return fmt::format("Raw length {} is above the maximum of {} bytes.", raw, maxRawLength);
  }
  const std::size_t blockSize = src.size() - kRawLengthSize;
  // The product is computed in 64 bits, so it can exceed the int range. A 10-byte block allows at
  // most 2550 bytes, so a prefix of 3000 is refused here.
  if (raw > MaxDecodedLength(blockSize)) {
    return fmt::format("Raw length {} cannot come from an LZ4 block of {} bytes.", raw, blockSize);
  }
  return {};
}

std::span<const std::uint8_t> LZ4Utils::DecompressInto(std::span<const std::uint8_t> src,
                                                       std::vector<std::uint8_t>& out,
                                                       std::int32_t maxRawLength) {
  if (std::string problem = CheckRawLength(src, maxRawLength); !problem.empty()) {
    throw LZ4Error(problem);
  }
  const std::int32_t raw = BigEndianConverter::ToInt32(src, 0);
  const std::size_t blockSize = src.size() - kRawLengthSize;
  // CheckRawLength bounds the block by the raw length, so the block size fits an int.
  if (blockSize > static_cast<std::size_t>(LZ4_MAX_INPUT_SIZE)) {
    throw LZ4Error("LZ4 block is too large.");
  }
  if (out.size() < static_cast<std::size_t>(raw)) out.resize(static_cast<std::size_t>(raw));
  const int decoded = LZ4_decompress_safe(
      reinterpret_cast<const char*>(src.data() + kRawLengthSize), reinterpret_cast<char*>(out.data()),
      static_cast<int>(blockSize), raw);
  if (decoded < 0) throw LZ4Error("LZ4 block is corrupt or decodes past its raw length.");
  // A valid block can decode to fewer bytes than announced; without this check, old bytes in a
  // reused buffer would pass as the end of the body.
  if (decoded != raw) throw LZ4Error("Decompressed size does not match the original size.");
  return {out.data(), static_cast<std::size_t>(raw)};
}

std::vector<std::uint8_t> LZ4Utils::Decompress(std::span<const std::uint8_t> src,
                                               std::int32_t maxRawLength) {
  std::vector<std::uint8_t> out;
  // The vector starts empty, so it ends up exactly the raw length long and needs no trimming.
  DecompressInto(src, out, maxRawLength);
  return out;
}

}  // namespace vg::net
