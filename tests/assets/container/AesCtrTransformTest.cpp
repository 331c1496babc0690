#include "assets/container/AesCtrTransform.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "assets/container/AesCtrDecryptionStream.h"
#include "assets/container/MemoryReadStream.h"
#include "ContainerTestSupport.h"

namespace vg::assets {
namespace {

using test::Bytes;
using test::IvFromHalves;

const Bytes kKey = test::RandomBytes(32, 21);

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

// Checks that `implementation` gives the same bytes as the block-by-block container for every
// key size, across the carry from L into H and over spans cut inside blocks, in place and from a
// separate source.
void ExpectContainersBytes(AesCtrTransform::Implementation implementation) {
  const Bytes plain = test::RandomBytes(16 * 700 + 11, 12);
  const struct {
    std::uint64_t high;
    std::uint64_t low;
    std::size_t position;
    std::size_t length;
  } cases[] = {
      {1, 2, 0, plain.size()},         {1, 2, 3, 1},          {1, 2, 5, 16 * 300 + 2},
      {9, ~0ull - 20, 0, plain.size()},  // the carry inside a long run of whole blocks
      {9, ~0ull - 20, 16 * 21 - 3, 6},   // a span cut inside the blocks on both sides of it
      {9, ~0ull, 7, 16 * 17},            // the first block is the last before the carry
      {~0ull, ~0ull - 3, 1, 16 * 40},    // both halves wrap to zero
      {4, 8, 16 * 699, 16 + 11},
  };
  for (std::size_t keySize : {16u, 24u, 32u}) {
    const Bytes key = test::RandomBytes(keySize, static_cast<std::uint32_t>(keySize) + 40);
    for (const auto& c : cases) {
      const Bytes iv = IvFromHalves(c.high, c.low);
      const Bytes container = test::EncryptContainer(plain, key, iv);
      const auto begin = container.begin() + 5 + static_cast<std::ptrdiff_t>(c.position);
      const Bytes cipherText(begin, begin + static_cast<std::ptrdiff_t>(c.length));
      const Bytes expected(plain.begin() + static_cast<std::ptrdiff_t>(c.position),
                           plain.begin() + static_cast<std::ptrdiff_t>(c.position + c.length));
      AesCtrTransform transform(key, iv, implementation);
      const bool kernel = transform.UsesProcessorKernel();
      Bytes inPlace = cipherText;
      transform.Transform(static_cast<std::int64_t>(c.position), inPlace);
      EXPECT_EQ(inPlace, expected) << keySize << "-byte key, at " << c.position << ", kernel " << kernel;
      Bytes out(c.length + 3, 0xEE);
      transform.Transform(static_cast<std::int64_t>(c.position), cipherText, out);
      EXPECT_EQ(Bytes(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(c.length)), expected);
      EXPECT_EQ(Bytes(out.end() - 3, out.end()), Bytes(3, 0xEE)) << "wrote past the source's length";
    }
  }
}

// The cipher library's keystream (with the XOR pass, AVX2 where the build has it) runs on every
// machine.
TEST(AesCtrTransformTest, CipherLibraryGivesTheContainersBytes) {
  using Implementation = AesCtrTransform::Implementation;
  ExpectContainersBytes(Implementation::CipherLibrary);
  EXPECT_FALSE(AesCtrTransform(kKey, Bytes(16), Implementation::CipherLibrary).UsesProcessorKernel());
  EXPECT_EQ(AesCtrTransform(kKey, Bytes(16)).UsesProcessorKernel(), AesCounterKernel::Available());
}

// The processor's own kernel, where this machine has one; elsewhere the test says it did not run.
TEST(AesCtrTransformTest, ProcessorKernelGivesTheContainersBytes) {
  if (!AesCounterKernel::Available()) {
    GTEST_SKIP() << "this processor lacks AES instructions: the processor kernel is not exercised";
  }
  ASSERT_TRUE(AesCtrTransform(kKey, Bytes(16)).UsesProcessorKernel());
  ExpectContainersBytes(AesCtrTransform::Implementation::Fastest);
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
  Bytes shorter(bytes.size() - 1);
  EXPECT_THROW(transform.Transform(0, bytes, shorter), std::invalid_argument);
}

}  // namespace
}  // namespace vg::assets
