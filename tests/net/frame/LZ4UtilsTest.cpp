/*
 * Checks the compressed body format, a four-byte big-endian raw length followed by one LZ4 block,
 * from both directions. Bodies are compressed and decoded again, once with plain liblz4 and once
 * through LZ4Utils, and damaged bodies must raise LZ4Error. The span-returning forms are held to
 * the same bytes as the allocating ones while their buffers are reused.
 */
#include <gtest/gtest.h>

#include <lz4.h>

#include <cstdint>
#include <string>
#include <vector>

#include "net/frame/BigEndianConverter.h"
#include "net/frame/LZ4Utils.h"

namespace vg::net {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The values repeat every 13 bytes (0, 7, 1, 8, 2, ...), so the data compresses well and is the
// same on each run.
Bytes Pattern(std::size_t size) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>((i * 7) % 13);
  return bytes;
}

// Works on its own copy, so one valid body can serve several cases. The body must already hold the
// four prefix bytes, which are overwritten in place.
Bytes WithRawLength(Bytes packed, std::int32_t raw) {
  const auto prefix = BigEndianConverter::GetBytes(raw);
  std::copy(prefix.begin(), prefix.end(), packed.begin());
  return packed;
}

TEST(LZ4UtilsTest, CompressedBodyIsRawLengthThenOneBlock) {
  // 255 and 256 differ in which prefix byte is used, and 200000 is larger than the 64 KB distance
  // an LZ4 match can reach back.
  for (std::size_t size : {0u, 1u, 255u, 256u, 4096u, 200000u}) {
    const Bytes raw = Pattern(size);
    const Bytes packed = LZ4Utils::Compress(raw);
    ASSERT_GE(packed.size(), 4u);
    EXPECT_EQ(BigEndianConverter::ToInt32(packed, 0), static_cast<std::int32_t>(size));
    // The block alone decodes with plain liblz4.
    Bytes decoded(size);
    EXPECT_EQ(LZ4_decompress_safe(reinterpret_cast<const char*>(packed.data() + 4),
                                  reinterpret_cast<char*>(decoded.data()),
                                  static_cast<int>(packed.size() - 4), static_cast<int>(size)),
              static_cast<int>(size));
    EXPECT_EQ(LZ4Utils::Decompress(packed), raw) << size;
  }
}

TEST(LZ4UtilsTest, ABlockNeverExpandsBeyondTheStatedBound) {
  // A long run of one value comes close to the best ratio LZ4 can reach, which makes it the
  // hardest input for the bound. A bound that came out too low would call a genuine body
  // impossible.
  const Bytes zeros(1 << 20, 0);
  const Bytes packed = LZ4Utils::Compress(zeros);
  EXPECT_LE(static_cast<std::int64_t>(zeros.size()), LZ4Utils::MaxDecodedLength(packed.size() - 4));
}

// One buffer kept across calls of different sizes: each result is the returned span only, equal
// to what the allocating forms give, and the buffer never shrinks.
TEST(LZ4UtilsTest, ReusedBuffersGiveTheSameBytesAsTheAllocatingForms) {
  Bytes packedBuffer;
  Bytes rawBuffer;
  std::size_t largestPacked = 0;
  // Sizes go down as well as up, so bytes left from a larger result lie behind a smaller one and
  // would show if the span were too long.
  for (std::size_t size : {4096u, 10u, 200000u, 0u, 300u}) {
    const Bytes raw = Pattern(size);
    const std::span<const std::uint8_t> packed = LZ4Utils::CompressInto(raw, packedBuffer);
    EXPECT_EQ(Bytes(packed.begin(), packed.end()), LZ4Utils::Compress(raw)) << size;
    EXPECT_EQ(packed.data(), packedBuffer.data());
    EXPECT_GE(packedBuffer.size(), largestPacked);
    largestPacked = packedBuffer.size();
    const std::span<const std::uint8_t> unpacked = LZ4Utils::DecompressInto(packed, rawBuffer);
    EXPECT_EQ(Bytes(unpacked.begin(), unpacked.end()), raw) << size;
  }
  const Bytes packed = LZ4Utils::Compress(Pattern(100));
  Bytes small(10);
  EXPECT_THROW(LZ4Utils::DecompressInto(WithRawLength(packed, 2000), small, 1024), LZ4Error);
}

struct BadBodyCase {
  const char* name;
  Bytes body;
  std::int32_t maxRawLength;
  std::string message;
};

TEST(LZ4UtilsTest, RefusesBodiesItCannotTrust) {
  const Bytes packed = LZ4Utils::Compress(Pattern(100));
  Bytes truncated(packed.begin(), packed.end() - 3);
  // Each altered length aims at a different check. 1 << 30 equals its own maximum, so the limit
  // lets it pass and the block size has to rule it out. 101 is one more than the block yields, and
  // 99 leaves one byte too little room.
  const BadBodyCase cases[] = {
      {"no raw length", {0x00, 0x00}, 1024, "has no raw length"},
      {"negative raw length", WithRawLength(packed, -1), 1024, "Raw length -1 is negative."},
      {"raw length above the maximum", WithRawLength(packed, 2000), 1024,
       "Raw length 2000 is above the maximum of 1024 bytes."},
      {"raw length beyond the block", WithRawLength(packed, 1 << 30), 1 << 30,
       "cannot come from an LZ4 block"},
      {"stated length longer than decoded", WithRawLength(packed, 101), 1024,
       "Decompressed size does not match the original size."},
      {"stated length shorter than decoded", WithRawLength(packed, 99), 1024, "corrupt"},
      {"truncated block", truncated, 1024, ""},
  };
  for (const auto& c : cases) {
    try {
      (void)LZ4Utils::Decompress(c.body, c.maxRawLength);
      // Reached when no exception came; without it a body that was wrongly accepted would pass
      // unnoticed.
      ADD_FAILURE() << c.name << ": no error";
    } catch (const LZ4Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
    }
  }
}

}  // namespace
}  // namespace vg::net
