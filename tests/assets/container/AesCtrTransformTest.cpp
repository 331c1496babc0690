#include "assets/container/AesCtrTransform.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "assets/container/AesCtrDecryptionStream.h"
#include "assets/container/MemoryReadStream.h"
#include "ContainerTestSupport.h"

namespace vg::assets {
namespace {

using test::Bytes;

const Bytes kKey = test::RandomBytes(32, 21);

Bytes IvFromHalves(std::uint64_t high, std::uint64_t low) {
  Bytes iv(16);
  for (int i = 0; i < 8; ++i) {
    iv[i] = static_cast<std::uint8_t>(high >> (8 * i));
    iv[8 + i] = static_cast<std::uint8_t>(low >> (8 * i));
  }
  return iv;
}

// With a zero plaintext the output is the keystream; AES-decrypting keystream block k gives back
// the counter block the transform used for it.
Bytes CounterUsedForBlock(const Bytes& iv, std::uint64_t block) {
  AesCtrTransform transform(kKey, iv);
  Bytes keystream(16, 0);
  transform.Transform(static_cast<std::int64_t>(block * 16), keystream);
  return test::AesEcbBlock(kKey, std::span<const std::uint8_t, 16>(keystream.data(), 16), true);
}

TEST(AesCtrTransformTest, CounterIsLittleEndianHalvesWithCarryFromLowIntoHigh) {
  const std::uint64_t high = 0x0123456789ABCDEFull;
  struct Case {
    std::uint64_t ivLow;
    std::uint64_t block;
    Bytes expected;
  } cases[] = {
      {0, 0, IvFromHalves(high, 0)},
      {0, 1, IvFromHalves(high, 1)},
      {0x00000000000000FFull, 1, IvFromHalves(high, 0x100)},  // byte carry inside L stays in L
      {~0ull, 1, IvFromHalves(high + 1, 0)},                  // L all 0xFF: carries into H
      {~0ull - 1, 3, IvFromHalves(high + 1, 1)},
      {5, 1ull << 40, IvFromHalves(high, 5 + (1ull << 40))},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CounterUsedForBlock(IvFromHalves(high, c.ivLow), c.block), c.expected)
        << "low " << c.ivLow << " block " << c.block;
  }
}

TEST(AesCtrTransformTest, BothHalvesAllOnesWrapToZero) {
  EXPECT_EQ(CounterUsedForBlock(IvFromHalves(~0ull, ~0ull), 1), Bytes(16, 0));
}

TEST(AesCtrTransformTest, ContainerAcrossTheCarryDecryptsToThePlaintext) {
  const Bytes plain = test::RandomBytes(16 * 40 + 9, 8);
  for (const Bytes& iv : {IvFromHalves(7, ~0ull), IvFromHalves(~0ull, ~0ull - 2)}) {
    MemoryReadStream base(test::EncryptContainer(plain, kKey, iv));
    AesCtrDecryptionStream stream(base, kKey, iv);
    Bytes out(plain.size());
    ASSERT_EQ(stream.Read(out), plain.size());
    EXPECT_EQ(out, plain);
    stream.SetPosition(13);  // a read that starts before the carry block and ends after it
    Bytes middle(40);
    ASSERT_EQ(stream.Read(middle), middle.size());
    EXPECT_EQ(middle, Bytes(plain.begin() + 13, plain.begin() + 53));
  }
}

// The transform works in batches of many blocks; spans that start inside a block and run over
// several batches (and over the carry from L into H) must equal the block-by-block container.
TEST(AesCtrTransformTest, LongSpansAcrossBatchesMatchTheBlockByBlockContainer) {
  const Bytes plain = test::RandomBytes(3 * 4096 * 2 + 100, 11);
  const Bytes iv = IvFromHalves(3, ~0ull - 300);  // the carry falls inside the second batch
  const Bytes container = test::EncryptContainer(plain, kKey, iv);
  AesCtrTransform transform(kKey, iv);
  const struct {
    std::size_t position;
    std::size_t length;
  } spans[] = {{0, plain.size()}, {7, 4096 * 2 + 3}, {4095, 4098}, {4096 * 3 - 1, 4096 * 3 + 1}, {17, 15}};
  for (const auto& span : spans) {
    Bytes bytes(container.begin() + 5 + static_cast<std::ptrdiff_t>(span.position),
                container.begin() + 5 + static_cast<std::ptrdiff_t>(span.position + span.length));
    transform.Transform(static_cast<std::int64_t>(span.position), bytes);
    EXPECT_EQ(bytes, Bytes(plain.begin() + static_cast<std::ptrdiff_t>(span.position),
                           plain.begin() + static_cast<std::ptrdiff_t>(span.position + span.length)))
        << "position " << span.position << " length " << span.length;
  }
}

TEST(AesCtrTransformTest, ApplyingTwiceRestoresTheBytesAndNegativePositionsAreRejected) {
  const Bytes original = test::RandomBytes(777, 9);
  Bytes bytes = original;
  AesCtrTransform transform(kKey, test::RandomBytes(16, 10));
  transform.Transform(3, bytes);
  EXPECT_NE(bytes, original);
  transform.Transform(3, bytes);
  EXPECT_EQ(bytes, original);
  EXPECT_THROW(transform.Transform(-1, bytes), std::out_of_range);
}

}  // namespace
}  // namespace vg::assets
