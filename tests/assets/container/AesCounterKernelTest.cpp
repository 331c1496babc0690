// Known-answer tests of every AES counter kernel this processor has, and of the cipher library's
// path, on the same vectors: the keystream must equal counter blocks built here by plain 128-bit
// arithmetic and encrypted as ECB blocks by the cipher library.

#include "assets/container/AesCounterKernel.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/container/AesCtrTransform.h"
#include "ContainerTestSupport.h"

namespace vg::assets {

// The kernel's name in test output.
void PrintTo(AesKernel kind, std::ostream* os) { *os << AesKernelName(kind); }

namespace {

using test::Bytes;
using test::IvFromHalves;
using test::RandomBytes;

constexpr AesKernel kEveryKernel[] = {AesKernel::Portable, AesKernel::AesNi, AesKernel::Vaes256,
                                      AesKernel::Avx512};

// The expected output: body block k is XORed with AES(IV + k), the IV read as one 128-bit number
// from its two little-endian halves (H, L) and written back the same way.
Bytes Reference(const Bytes& key, std::uint64_t high, std::uint64_t low, std::uint64_t position,
                const Bytes& input) {
  if (input.empty()) return {};
  const std::uint64_t firstBlock = position / 16;
  const std::size_t offset = position % 16;
  const std::size_t blocks = (offset + input.size() + 15) / 16;
  const unsigned __int128 iv = (static_cast<unsigned __int128>(high) << 64) | low;
  Bytes counters(blocks * 16);
  for (std::size_t b = 0; b < blocks; ++b) {
    const unsigned __int128 counter = iv + firstBlock + b;
    for (int i = 0; i < 8; ++i) {
      counters[16 * b + i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(counter >> 64) >> (8 * i));
      counters[16 * b + 8 + i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(counter) >> (8 * i));
    }
  }
  const EVP_CIPHER* cipher = key.size() == 16   ? EVP_aes_128_ecb()
                             : key.size() == 24 ? EVP_aes_192_ecb()
                                                : EVP_aes_256_ecb();
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  Bytes keystream(counters.size());
  int length = 0;
  const bool ok = EVP_EncryptInit_ex(ctx, cipher, nullptr, key.data(), nullptr) == 1 &&
                  EVP_CIPHER_CTX_set_padding(ctx, 0) == 1 &&
                  EVP_EncryptUpdate(ctx, keystream.data(), &length, counters.data(),
                                    static_cast<int>(counters.size())) == 1;
  EVP_CIPHER_CTX_free(ctx);
  if (!ok) throw std::runtime_error("reference AES failed");
  Bytes out(input.size());
  for (std::size_t i = 0; i < input.size(); ++i) out[i] = input[i] ^ keystream[offset + i];
  return out;
}

// Empty when equal, else where the bytes first differ (a keystream dump says little).
std::string Mismatch(const Bytes& got, const Bytes& expected) {
  if (got.size() != expected.size()) {
    return std::to_string(got.size()) + " bytes, not " + std::to_string(expected.size());
  }
  const auto differing = std::mismatch(got.begin(), got.end(), expected.begin());
  if (differing.first == got.end()) return {};
  return "first difference at byte " + std::to_string(differing.first - got.begin());
}

class AesKernelTest : public ::testing::TestWithParam<AesKernel> {
 protected:
  void SetUp() override {
    if (!AesCounterKernel::Available(GetParam())) {
      GTEST_SKIP() << "this processor or system lacks the " << AesKernelName(GetParam()) << " kernel";
    }
  }

  // The transform with this kernel, in place and from a separate source one byte off alignment,
  // against the reference; the destination's bytes past the input stay untouched.
  void ExpectReference(const Bytes& key, std::uint64_t high, std::uint64_t low, std::uint64_t position,
                       const Bytes& input, const std::string& what) {
    AesCtrTransform transform(key, IvFromHalves(high, low), GetParam());
    ASSERT_EQ(transform.Kernel(), GetParam());
    const Bytes expected = Reference(key, high, low, position, input);
    Bytes inPlace = input;
    transform.Transform(static_cast<std::int64_t>(position), inPlace);
    EXPECT_EQ(Mismatch(inPlace, expected), "") << what << ", in place";
    Bytes source(input.size() + 1);
    std::copy(input.begin(), input.end(), source.begin() + 1);
    Bytes destination(input.size() + 4, 0xEE);
    transform.Transform(static_cast<std::int64_t>(position), std::span(source).subspan(1, input.size()),
                        std::span(destination).subspan(1));
    EXPECT_EQ(Mismatch(Bytes(destination.begin() + 1, destination.end() - 3), expected), "")
        << what << ", from a source";
    EXPECT_EQ(destination.front(), 0xEE) << what;
    EXPECT_EQ(Bytes(destination.end() - 3, destination.end()), Bytes(3, 0xEE)) << what << ", wrote past the end";
  }
};

// Counters across the 32- and 64-bit boundaries of L, the carry from L into H (and across H's own
// 32-bit boundary), both halves wrapping, spans starting and ending inside blocks, positions past
// 2^32 blocks and a long span over many batches.
TEST_P(AesKernelTest, CountersOffsetsAndCarriesMatchTheReference) {
  const struct {
    std::uint64_t high;
    std::uint64_t low;
    std::uint64_t position;
    std::size_t length;
  } cases[] = {
      {1, 2, 0, 0},
      {1, 2, 0, 1},
      {1, 2, 7, 1},
      {1, 2, 15, 2},                                 // the span's two bytes lie in two blocks
      {1, 2, 3, 16 * 16 + 29},                       // cut inside the blocks at both ends
      {9, 0xFFFFFFFFull - 5, 1, 16 * 40},            // L crosses 2^32: the carry stays inside L
      {0xFFFFFFFFull, ~0ull - 10, 5, 16 * 30},       // L wraps; H crosses 2^32
      {9, ~0ull - 20, 0, 16 * 64 + 3},               // the carry inside a long run of whole blocks
      {9, ~0ull, 7, 16 * 17},                        // the first block is the last before the carry
      {~0ull, ~0ull - 3, 1, 16 * 40},                // both halves wrap to zero
      {4, 8, (1ull << 36) + 13, 100},                // block index past 32 bits
      {3, 5, 11, 3 * 64 * 1024 + 3},                 // many batches of the library path
  };
  for (std::size_t keySize : {16u, 24u, 32u}) {
    const Bytes key = RandomBytes(keySize, static_cast<std::uint32_t>(keySize));
    for (const auto& c : cases) {
      ExpectReference(key, c.high, c.low, c.position, RandomBytes(c.length, static_cast<std::uint32_t>(c.length)),
                      std::to_string(keySize) + "-byte key, IV (" + std::to_string(c.high) + ", " +
                          std::to_string(c.low) + "), at " + std::to_string(c.position) + ", " +
                          std::to_string(c.length) + " bytes");
    }
  }
}

// Every whole-block count up to 40 and a few more: each remainder of the kernels' groups (8 and
// 16 blocks, the 2-block register, the single block) lands after a full group.
TEST_P(AesKernelTest, EveryBlockCountMatchesTheReference) {
  const Bytes key = RandomBytes(32, 77);
  std::vector<std::size_t> counts;
  for (std::size_t blocks = 0; blocks <= 40; ++blocks) counts.push_back(blocks);
  counts.insert(counts.end(), {63, 64, 65, 255, 256, 257});
  for (const std::size_t blocks : counts) {
    ExpectReference(key, 0x0123456789ABCDEFull, 0xFEDCBA9876543210ull, 0, RandomBytes(16 * blocks, 5),
                    std::to_string(blocks) + " blocks");
  }
}

INSTANTIATE_TEST_SUITE_P(EveryKernel, AesKernelTest, ::testing::ValuesIn(kEveryKernel),
                         [](const ::testing::TestParamInfo<AesKernel>& info) {
                           return std::string(AesKernelName(info.param));
                         });

// The default transform takes the widest kernel the processor has; a kind it lacks is refused.
TEST(AesKernelChoiceTest, TheWidestAvailableKernelIsChosenAndMissingOnesAreRefused) {
  const Bytes key = RandomBytes(16, 1);
  const Bytes iv = RandomBytes(16, 2);
  const AesKernel widest = AesCounterKernel::Widest();
  EXPECT_TRUE(AesCounterKernel::Available(AesKernel::Portable));
  EXPECT_TRUE(AesCounterKernel::Available(widest));
  EXPECT_EQ(AesCtrTransform(key, iv).Kernel(), widest);
  EXPECT_EQ(AesCtrTransform(key, iv, AesCtrTransform::Implementation::CipherLibrary).Kernel(),
            AesKernel::Portable);
  for (const AesKernel kind : kEveryKernel) {
    if (kind > widest) {
      EXPECT_FALSE(AesCounterKernel::Available(kind)) << AesKernelName(kind) << " is wider than the choice";
    }
    if (kind != AesKernel::Portable && AesCounterKernel::Available(kind)) {
      EXPECT_TRUE(AesCounterKernel::Available(AesKernel::AesNi)) << "every kernel uses AES-NI's instructions";
    }
    if (!AesCounterKernel::Available(kind)) {
      EXPECT_THROW(AesCtrTransform(key, iv, kind), std::invalid_argument) << AesKernelName(kind);
    } else {
      EXPECT_THROW(AesCtrTransform(RandomBytes(20, 3), iv, kind), std::invalid_argument)
          << AesKernelName(kind) << " with a 20-byte key";
    }
  }
  EXPECT_THROW(AesCounterKernel(key, AesKernel::Portable), std::invalid_argument);
}

}  // namespace
}  // namespace vg::assets
