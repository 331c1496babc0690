#include "assets/container/AesCtrTransform.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

namespace vg::assets {
namespace {

std::uint64_t LoadLittleEndian64(const std::uint8_t* bytes) {
  std::uint64_t value = 0;
  std::memcpy(&value, bytes, sizeof value);
  if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap64(value);
  return value;
}

void StoreLittleEndian64(std::uint64_t value, std::uint8_t* bytes) {
  if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap64(value);
  std::memcpy(bytes, &value, sizeof value);
}

// Writes `blocks` counter blocks (H, L) + 0 .. blocks - 1 at `out`; returns the next (H, L).
void WriteCounterBlocks(std::uint8_t* out, std::size_t blocks, std::uint64_t& high, std::uint64_t& low) {
  if constexpr (std::endian::native == std::endian::little) {
    if (low <= ~std::uint64_t{0} - blocks) {
      // No carry into H inside this batch: one 16-byte vector per block, H and L as its two
      // little-endian halves, L stepped by a vector add; four blocks per step.
      typedef std::uint64_t Halves __attribute__((vector_size(16)));
      Halves c0 = {high, low};
      Halves c1 = {high, low + 1};
      Halves c2 = {high, low + 2};
      Halves c3 = {high, low + 3};
      const Halves step = {0, 4};
      std::size_t i = 0;
      for (; i + 4 <= blocks; i += 4) {
        std::memcpy(out + (i + 0) * 16, &c0, 16);
        std::memcpy(out + (i + 1) * 16, &c1, 16);
        std::memcpy(out + (i + 2) * 16, &c2, 16);
        std::memcpy(out + (i + 3) * 16, &c3, 16);
        c0 += step;
        c1 += step;
        c2 += step;
        c3 += step;
      }
      for (; i < blocks; ++i) {
        const Halves c = {high, low + i};
        std::memcpy(out + i * 16, &c, 16);
      }
      low += blocks;
      return;
    }
  }
  for (std::size_t i = 0; i < blocks; ++i) {
    StoreLittleEndian64(high, out + i * 16);
    StoreLittleEndian64(low, out + i * 16 + 8);
    if (++low == 0) ++high;
  }
}

// The AVX2 build of a function next to the default one, chosen at load time by the processor.
// Not under the sanitizers: the load-time choice runs before ThreadSanitizer is ready.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VG_SANITIZED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VG_SANITIZED_BUILD 1
#endif
#endif
#if defined(__x86_64__) && defined(__GNUC__) && !defined(VG_SANITIZED_BUILD)
#define VG_WITH_AVX2_BUILD __attribute__((target_clones("avx2", "default")))
#else
#define VG_WITH_AVX2_BUILD
#endif

// out = in ^ keystream over `count` bytes, 32 bytes per step (two SSE registers, or one AVX2
// register in the AVX2 build). `in` may be `out`.
VG_WITH_AVX2_BUILD
void XorInto(std::uint8_t* out, const std::uint8_t* in, const std::uint8_t* keystream, std::size_t count) {
  typedef std::uint8_t Word __attribute__((vector_size(32)));
  std::size_t i = 0;
  for (; i + sizeof(Word) <= count; i += sizeof(Word)) {
    Word a;
    Word b;
    std::memcpy(&a, in + i, sizeof a);
    std::memcpy(&b, keystream + i, sizeof b);
    a ^= b;
    std::memcpy(out + i, &a, sizeof a);
  }
  for (; i < count; ++i) out[i] = static_cast<std::uint8_t>(in[i] ^ keystream[i]);
}

const EVP_CIPHER* EcbCipherFor(std::size_t keyLength) {
  switch (keyLength) {
    case 16: return EVP_aes_128_ecb();
    case 24: return EVP_aes_192_ecb();
    case 32: return EVP_aes_256_ecb();
    default: throw std::invalid_argument("AES key must be 16, 24 or 32 bytes");
  }
}

}  // namespace

AesCtrTransform::AesCtrTransform(std::span<const std::uint8_t> key,
                                 std::span<const std::uint8_t> iv, Implementation implementation)
    : AesCtrTransform(key, iv,
                      implementation == Implementation::Fastest ? AesCounterKernel::Widest()
                                                                : AesKernel::Portable) {}

AesCtrTransform::AesCtrTransform(std::span<const std::uint8_t> key,
                                 std::span<const std::uint8_t> iv, AesKernel kernel) {
  if (iv.size() != kBlockSize) throw std::invalid_argument("IV must be 16 bytes");
  const EVP_CIPHER* cipher = EcbCipherFor(key.size());
  m_IvHigh = LoadLittleEndian64(iv.data());
  m_IvLow = LoadLittleEndian64(iv.data() + 8);
  if (kernel != AesKernel::Portable) {
    m_Kernel = std::make_unique<AesCounterKernel>(key, kernel);
    return;
  }
  m_EcbEncryptor = EVP_CIPHER_CTX_new();
  if (m_EcbEncryptor == nullptr ||
      EVP_EncryptInit_ex(m_EcbEncryptor, cipher, nullptr, key.data(), nullptr) != 1 ||
      EVP_CIPHER_CTX_set_padding(m_EcbEncryptor, 0) != 1) {
    EVP_CIPHER_CTX_free(m_EcbEncryptor);
    throw std::runtime_error("AES encryptor unavailable");
  }
}

AesCtrTransform::~AesCtrTransform() {
  EVP_CIPHER_CTX_free(m_EcbEncryptor);
  OPENSSL_cleanse(m_KeystreamBlocks.data(), m_KeystreamBlocks.size());
}

void AesCtrTransform::Transform(std::int64_t position, std::span<std::uint8_t> buffer) {
  Transform(position, buffer, buffer);
}

void AesCtrTransform::Transform(std::int64_t position, std::span<const std::uint8_t> source,
                                std::span<std::uint8_t> destination) {
  if (position < 0) throw std::out_of_range("position");
  if (destination.size() < source.size()) throw std::invalid_argument("destination too small");
  const auto block = static_cast<std::uint64_t>(position) / kBlockSize;
  std::size_t offsetInBlock = static_cast<std::size_t>(position % kBlockSize);
  // (H, L) + block as a 128-bit sum: the carry out of L goes into H.
  std::uint64_t low = m_IvLow + block;
  std::uint64_t high = m_IvHigh + (low < m_IvLow ? 1 : 0);
  if (m_Kernel) {
    TransformWithKernel(high, low, offsetInBlock, source, destination);
    return;
  }

  std::size_t done = 0;
  std::uint8_t* const keystream = m_KeystreamBlocks.data();
  while (done < source.size()) {
    const std::size_t remaining = source.size() - done;
    const std::size_t blocks =
        std::min(kBatchBlocks, (offsetInBlock + remaining + kBlockSize - 1) / kBlockSize);
    const std::size_t take = std::min(blocks * kBlockSize - offsetInBlock, remaining);
    WriteCounterBlocks(keystream, blocks, high, low);
    int produced = 0;
    const int byteCount = static_cast<int>(blocks * kBlockSize);
    // ECB encrypts block by block, so the counters can be replaced by their keystream in place.
    if (EVP_EncryptUpdate(m_EcbEncryptor, keystream, &produced, keystream, byteCount) != 1 ||
        produced != byteCount) {
      throw std::runtime_error("AES block encryption failed");
    }
    XorInto(destination.data() + done, source.data() + done, keystream + offsetInBlock, take);
    done += take;
    offsetInBlock = 0;
  }
}

void AesCtrTransform::TransformWithKernel(std::uint64_t high, std::uint64_t low,
                                          std::size_t offsetInBlock,
                                          std::span<const std::uint8_t> source,
                                          std::span<std::uint8_t> destination) {
  const auto step = [&high, &low](std::uint64_t blocks) {
    low += blocks;
    if (low == 0) ++high;
  };
  // A block cut by either end of the span: its keystream goes through the scratch block.
  const auto partialBlock = [&](std::size_t at, std::size_t offset, std::size_t count) {
    std::array<std::uint8_t, kBlockSize> keystream{};
    m_Kernel->Apply(high, low, keystream.data(), keystream.data(), 1);
    for (std::size_t i = 0; i < count; ++i) {
      destination[at + i] = static_cast<std::uint8_t>(source[at + i] ^ keystream[offset + i]);
    }
    OPENSSL_cleanse(keystream.data(), keystream.size());
    step(1);
  };
  std::size_t done = 0;
  if (offsetInBlock != 0) {
    const std::size_t count = std::min(kBlockSize - offsetInBlock, source.size());
    partialBlock(0, offsetInBlock, count);
    done = count;
  }
  std::uint64_t whole = (source.size() - done) / kBlockSize;
  while (whole > 0) {
    // The kernel steps only L; a run never crosses L's wrap, after which H is one more.
    const std::uint64_t beforeWrap = low == 0 ? whole : std::min<std::uint64_t>(whole, ~low + 1);
    m_Kernel->Apply(high, low, source.data() + done, destination.data() + done,
                    static_cast<std::size_t>(beforeWrap));
    step(beforeWrap);
    done += static_cast<std::size_t>(beforeWrap) * kBlockSize;
    whole -= beforeWrap;
  }
  if (done < source.size()) partialBlock(done, 0, source.size() - done);
}

}  // namespace vg::assets
