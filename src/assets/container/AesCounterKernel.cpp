#include "assets/container/AesCounterKernel.h"

#include <openssl/crypto.h>

#include <cstring>
#include <stdexcept>

#if defined(__x86_64__) && defined(__GNUC__)
#include <cpuid.h>
#include <immintrin.h>
#define VG_AES_KERNEL 1
#endif

namespace vg::assets {
namespace {

// Multiplication in AES's field GF(2^8) modulo x^8 + x^4 + x^3 + x + 1.
std::uint8_t FieldMultiply(std::uint8_t a, std::uint8_t b) {
  std::uint8_t product = 0;
  while (b != 0) {
    if ((b & 1) != 0) product ^= a;
    a = static_cast<std::uint8_t>((a << 1) ^ ((a & 0x80) != 0 ? 0x1B : 0));
    b >>= 1;
  }
  return product;
}

std::uint8_t RotateLeft(std::uint8_t value, int by) {
  return static_cast<std::uint8_t>((value << by) | (value >> (8 - by)));
}

// The S-box, derived once: the field inverse (0 for 0) followed by the affine map.
struct SubstitutionBox {
  std::array<std::uint8_t, 256> table{};
  SubstitutionBox() {
    for (int x = 0; x < 256; ++x) {
      std::uint8_t inverse = 0;
      for (int y = 1; y < 256 && x != 0; ++y) {
        if (FieldMultiply(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y)) == 1) {
          inverse = static_cast<std::uint8_t>(y);
          break;
        }
      }
      table[static_cast<std::size_t>(x)] =
          static_cast<std::uint8_t>(inverse ^ RotateLeft(inverse, 1) ^ RotateLeft(inverse, 2) ^
                                    RotateLeft(inverse, 3) ^ RotateLeft(inverse, 4) ^ 0x63);
    }
  }
};

const std::array<std::uint8_t, 256>& SBox() {
  static const SubstitutionBox box;
  return box.table;
}

// The standard key expansion: Nk key words, Nk + 6 rounds, 4 words per round key, each word
// four bytes in order (the layout the AES instructions load).
int ExpandKey(std::span<const std::uint8_t> key, std::uint8_t* roundKeys) {
  if (key.size() != 16 && key.size() != 24 && key.size() != 32) {
    throw std::invalid_argument("AES key must be 16, 24 or 32 bytes");
  }
  const std::size_t nk = key.size() / 4;
  const int rounds = static_cast<int>(nk) + 6;
  const std::size_t words = 4 * static_cast<std::size_t>(rounds + 1);
  const auto& sbox = SBox();
  std::memcpy(roundKeys, key.data(), key.size());
  std::uint8_t rcon = 1;
  for (std::size_t i = nk; i < words; ++i) {
    std::uint8_t t[4];
    std::memcpy(t, roundKeys + 4 * (i - 1), 4);
    if (i % nk == 0) {
      const std::uint8_t first = t[0];
      t[0] = static_cast<std::uint8_t>(sbox[t[1]] ^ rcon);
      t[1] = sbox[t[2]];
      t[2] = sbox[t[3]];
      t[3] = sbox[first];
      rcon = FieldMultiply(rcon, 2);
    } else if (nk > 6 && i % nk == 4) {
      for (auto& byte : t) byte = sbox[byte];
    }
    for (std::size_t b = 0; b < 4; ++b) roundKeys[4 * i + b] = roundKeys[4 * (i - nk) + b] ^ t[b];
  }
  return rounds;
}

#ifdef VG_AES_KERNEL

#define VG_AES_TARGET __attribute__((target("avx512f,vaes,aes,sse4.1")))

// 16 blocks per step in four 512-bit registers (four independent chains keep the AES units
// busy), then single blocks in 128-bit registers.
template <int Rounds>
VG_AES_TARGET void ApplyRounds(const std::uint8_t* roundKeys, std::uint64_t high, std::uint64_t low,
                               const std::uint8_t* in, std::uint8_t* out, std::size_t blocks) {
  __m128i narrowKeys[Rounds + 1];
  __m512i keys[Rounds + 1];
  for (int r = 0; r <= Rounds; ++r) {
    narrowKeys[r] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(roundKeys + 16 * r));
    long long lowHalf = 0;
    long long highHalf = 0;
    std::memcpy(&lowHalf, roundKeys + 16 * r, 8);
    std::memcpy(&highHalf, roundKeys + 16 * r + 8, 8);
    // The round key in all four lanes.
    keys[r] = _mm512_set_epi64(highHalf, lowHalf, highHalf, lowHalf, highHalf, lowHalf, highHalf, lowHalf);
  }
  // Each 128-bit lane is one counter block: H in its low quadword, L in its high one.
  const auto h = static_cast<long long>(high);
  __m512i counter = _mm512_set_epi64(static_cast<long long>(low + 3), h, static_cast<long long>(low + 2), h,
                                     static_cast<long long>(low + 1), h, static_cast<long long>(low), h);
  const __m512i four = _mm512_set_epi64(4, 0, 4, 0, 4, 0, 4, 0);
  std::size_t i = 0;
  for (; i + 16 <= blocks; i += 16) {
    __m512i x0 = _mm512_xor_si512(counter, keys[0]);
    counter = _mm512_add_epi64(counter, four);
    __m512i x1 = _mm512_xor_si512(counter, keys[0]);
    counter = _mm512_add_epi64(counter, four);
    __m512i x2 = _mm512_xor_si512(counter, keys[0]);
    counter = _mm512_add_epi64(counter, four);
    __m512i x3 = _mm512_xor_si512(counter, keys[0]);
    counter = _mm512_add_epi64(counter, four);
    for (int r = 1; r < Rounds; ++r) {
      x0 = _mm512_aesenc_epi128(x0, keys[r]);
      x1 = _mm512_aesenc_epi128(x1, keys[r]);
      x2 = _mm512_aesenc_epi128(x2, keys[r]);
      x3 = _mm512_aesenc_epi128(x3, keys[r]);
    }
    x0 = _mm512_aesenclast_epi128(x0, keys[Rounds]);
    x1 = _mm512_aesenclast_epi128(x1, keys[Rounds]);
    x2 = _mm512_aesenclast_epi128(x2, keys[Rounds]);
    x3 = _mm512_aesenclast_epi128(x3, keys[Rounds]);
    const std::uint8_t* src = in + 16 * i;
    std::uint8_t* dst = out + 16 * i;
    _mm512_storeu_si512(dst, _mm512_xor_si512(x0, _mm512_loadu_si512(src)));
    _mm512_storeu_si512(dst + 64, _mm512_xor_si512(x1, _mm512_loadu_si512(src + 64)));
    _mm512_storeu_si512(dst + 128, _mm512_xor_si512(x2, _mm512_loadu_si512(src + 128)));
    _mm512_storeu_si512(dst + 192, _mm512_xor_si512(x3, _mm512_loadu_si512(src + 192)));
  }
  for (; i < blocks; ++i) {
    __m128i x = _mm_set_epi64x(static_cast<long long>(low + i), h);
    x = _mm_xor_si128(x, narrowKeys[0]);
    for (int r = 1; r < Rounds; ++r) x = _mm_aesenc_si128(x, narrowKeys[r]);
    x = _mm_aesenclast_si128(x, narrowKeys[Rounds]);
    const __m128i data = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16 * i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * i), _mm_xor_si128(x, data));
  }
}

#endif

}  // namespace

bool AesCounterKernel::Available() {
#ifdef VG_AES_KERNEL
  // Asked of the processor itself (not every compiler's built-in knows the VAES name): AES-NI,
  // AVX-512F and VAES, and an operating system that saves the AVX-512 registers.
  static const bool available = [] {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(1, &a, &b, &c, &d) == 0) return false;
    const bool aes = (c & (1u << 25)) != 0;
    const bool osSavesRegisters = (c & (1u << 27)) != 0;
    if (!aes || !osSavesRegisters) return false;
    unsigned xcrLow = 0, xcrHigh = 0;
    __asm__("xgetbv" : "=a"(xcrLow), "=d"(xcrHigh) : "c"(0));
    if ((xcrLow & 0xE6u) != 0xE6u) return false;  // SSE, AVX and the three AVX-512 states
    if (__get_cpuid_count(7, 0, &a, &b, &c, &d) == 0) return false;
    const bool avx512f = (b & (1u << 16)) != 0;
    const bool vaes = (c & (1u << 9)) != 0;
    return avx512f && vaes;
  }();
  return available;
#else
  return false;
#endif
}

AesCounterKernel::AesCounterKernel(std::span<const std::uint8_t> key) {
  // In the body: the round keys are a member declared (and so initialised) after m_Rounds.
  m_Rounds = ExpandKey(key, m_RoundKeys.data());
}

AesCounterKernel::~AesCounterKernel() { OPENSSL_cleanse(m_RoundKeys.data(), m_RoundKeys.size()); }

void AesCounterKernel::Apply(std::uint64_t high, std::uint64_t low, const std::uint8_t* in,
                             std::uint8_t* out, std::size_t blocks) const {
#ifdef VG_AES_KERNEL
  switch (m_Rounds) {
    case 10: ApplyRounds<10>(m_RoundKeys.data(), high, low, in, out, blocks); return;
    case 12: ApplyRounds<12>(m_RoundKeys.data(), high, low, in, out, blocks); return;
    case 14: ApplyRounds<14>(m_RoundKeys.data(), high, low, in, out, blocks); return;
    default: break;
  }
#endif
  (void)high;
  (void)low;
  (void)in;
  (void)out;
  (void)blocks;
  throw std::logic_error("AES kernel unavailable");
}

}  // namespace vg::assets
