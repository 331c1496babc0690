/*
 * Picks an AES instruction set that the machine supports, expands the key in plain C++ and hands
 * whole counter blocks to the matching build. Available and Widest answer from processor flags
 * that are read once and shared by all kernels. The constructor fixes the kind and the round
 * count, and Apply turns these two run-time values into one template instantiation. A kernel does
 * not change after construction, and its round keys are wiped when it is destroyed. Without the
 * x86-64 builds only Portable is available, so no kernel object can be constructed.
 */
#include "assets/container/AesCounterKernel.h"

#include <openssl/crypto.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "assets/container/AesCounterKernelBuilds.h"

#ifdef VG_AES_COUNTER_KERNELS
#include <cpuid.h>
#endif

namespace vg::assets {
namespace {

// Multiplication in AES's field GF(2^8) modulo x^8 + x^4 + x^3 + x + 1.
std::uint8_t FieldMultiply(std::uint8_t a, std::uint8_t b) {
  std::uint8_t product = 0;
  while (b != 0) {
    if ((b & 1) != 0) product ^= a;
    // Doubles a in the field: when the top bit is shifted out, 0x1B folds it back in. So 0x80
    // becomes 0x1B, while 0x57 simply becomes 0xAE.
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
      // Tries each y until x * y is 1. For x = 0 the loop does not run and the inverse stays 0,
      // which gives table[0] = 0x63. For x = 1 the inverse is 1, the rotations XOR to 0x1F, and
      // the entry is 0x7C.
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
  // Built on the first call; the language makes this initialisation thread-safe.
  static const SubstitutionBox box;
  return box.table;
}

// The standard key expansion: Nk key words, Nk + 6 rounds, 4 words per round key, each word
// four bytes in order (the layout the AES instructions load).
int ExpandKey(std::span<const std::uint8_t> key, std::uint8_t* roundKeys) {
  // Comes before any write: a longer key would overrun the round key array, and the word
  // arithmetic below holds only for these sizes.
  if (key.size() != 16 && key.size() != 24 && key.size() != 32) {
    throw std::invalid_argument("AES key must be 16, 24 or 32 bytes");
  }
  const std::size_t nk = key.size() / 4;
  const int rounds = static_cast<int>(nk) + 6;
  // A 16-byte key gives 10 rounds and 44 words (176 bytes). A 32-byte key gives 14 rounds and 60
  // words, which is 240 bytes and fills m_RoundKeys exactly.
  const std::size_t words = 4 * static_cast<std::size_t>(rounds + 1);
  const auto& sbox = SBox();
  std::memcpy(roundKeys, key.data(), key.size());
  std::uint8_t rcon = 1;
  for (std::size_t i = nk; i < words; ++i) {
    std::uint8_t t[4];
    std::memcpy(t, roundKeys + 4 * (i - 1), 4);
    if (i % nk == 0) {
      // Saved because t[0] is overwritten before t[3] needs its old value; the four bytes rotate
      // by one place as they are substituted.
      const std::uint8_t first = t[0];
      t[0] = static_cast<std::uint8_t>(sbox[t[1]] ^ rcon);
      t[1] = sbox[t[2]];
      t[2] = sbox[t[3]];
      t[3] = sbox[first];
      // Doubling in the field rather than plain shifting matters for 16-byte keys, whose ten
      // constants run 1, 2, 4 up to 0x80 and then 0x1B, 0x36.
      rcon = FieldMultiply(rcon, 2);
    } else if (nk > 6 && i % nk == 4) {
      // Only 32-byte keys (nk = 8) get this extra substitution, halfway between two rotated words.
      for (auto& byte : t) byte = sbox[byte];
    }
    for (std::size_t b = 0; b < 4; ++b) roundKeys[4 * i + b] = roundKeys[4 * (i - nk) + b] ^ t[b];
  }
  return rounds;
}

#ifdef VG_AES_COUNTER_KERNELS

// What the processor and the operating system support, asked once (not every compiler's built-in
// knows the VAES name, so the processor itself is asked).
struct ProcessorSupport {
  bool aesNi = false;
  bool vaes256 = false;
  bool avx512 = false;
};

ProcessorSupport AskProcessor() {
  ProcessorSupport support;
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (__get_cpuid(1, &a, &b, &c, &d) == 0) return support;
  // The 128-bit registers are always saved on x86-64: AES-NI needs nothing of the system.
  support.aesNi = (c & (1u << 25)) != 0;
  const bool osSavesRegisters = (c & (1u << 27)) != 0;
  const bool avx = (c & (1u << 28)) != 0;
  // XGETBV faults unless the system has enabled it, so the flag must be tested before the
  // instruction below. AES-NI stays reported, since it does not depend on these checks.
  if (!support.aesNi || !osSavesRegisters || !avx) return support;
  unsigned xcrLow = 0, xcrHigh = 0;
  __asm__("xgetbv" : "=a"(xcrLow), "=d"(xcrHigh) : "c"(0));
  const bool osSavesYmm = (xcrLow & 0x06u) == 0x06u;  // SSE and AVX states
  const bool osSavesZmm = (xcrLow & 0xE6u) == 0xE6u;  // and the three AVX-512 states
  if (__get_cpuid_count(7, 0, &a, &b, &c, &d) == 0) return support;
  const bool avx2 = (b & (1u << 5)) != 0;
  const bool avx512f = (b & (1u << 16)) != 0;
  const bool vaes = (c & (1u << 9)) != 0;
  // The VAES flag alone is not enough: the system must also save the wider registers on a task
  // switch, or their contents would be lost.
  support.vaes256 = osSavesYmm && avx2 && vaes;
  support.avx512 = osSavesZmm && avx512f && vaes;
  return support;
}

const ProcessorSupport& Processor() {
  static const ProcessorSupport support = AskProcessor();
  return support;
}

// Rounds is a compile-time value, so each build has a fixed round count; only the kind is chosen
// at run time.
template <int Rounds>
void ApplyKind(AesKernel kind, const std::uint8_t* roundKeys, std::uint64_t high, std::uint64_t low,
               const std::uint8_t* in, std::uint8_t* out, std::size_t blocks) {
  switch (kind) {
    case AesKernel::AesNi: aes_builds::ApplyAesNi<Rounds>(roundKeys, high, low, in, out, blocks); return;
    case AesKernel::Vaes256: aes_builds::ApplyVaes256<Rounds>(roundKeys, high, low, in, out, blocks); return;
    case AesKernel::Avx512: aes_builds::ApplyAvx512<Rounds>(roundKeys, high, low, in, out, blocks); return;
    case AesKernel::Portable: break;
  }
  throw std::logic_error("AES kernel unavailable");
}

#endif

}  // namespace

std::string_view AesKernelName(AesKernel kind) {
  switch (kind) {
    case AesKernel::Portable: return "Portable";
    case AesKernel::AesNi: return "AesNi";
    case AesKernel::Vaes256: return "Vaes256";
    case AesKernel::Avx512: return "Avx512";
  }
  return "unknown";
}

bool AesCounterKernel::Available(AesKernel kind) {
  // True although the constructor refuses Portable: the kind can be used, but through the cipher
  // library and not through a kernel.
  if (kind == AesKernel::Portable) return true;
#ifdef VG_AES_COUNTER_KERNELS
  const ProcessorSupport& processor = Processor();
  switch (kind) {
    case AesKernel::AesNi: return processor.aesNi;
    case AesKernel::Vaes256: return processor.vaes256;
    case AesKernel::Avx512: return processor.avx512;
    case AesKernel::Portable: break;
  }
#endif
  return false;
}

AesKernel AesCounterKernel::Widest() {
  // Widest first, since the first available kind wins.
  for (AesKernel kind : {AesKernel::Avx512, AesKernel::Vaes256, AesKernel::AesNi}) {
    if (Available(kind)) return kind;
  }
  return AesKernel::Portable;
}

AesCounterKernel::AesCounterKernel(std::span<const std::uint8_t> key, AesKernel kind) : m_Kind(kind) {
  // Portable needs its own test because Available accepts it. The kind is checked before the key,
  // so an unsupported kind is reported even when the key length is wrong too.
  if (kind == AesKernel::Portable || !Available(kind)) {
    throw std::invalid_argument("AES kernel " + std::string(AesKernelName(kind)) +
                                " is not available on this processor");
  }
  // In the body: the round keys are a member declared (and so initialised) after m_Rounds.
  m_Rounds = ExpandKey(key, m_RoundKeys.data());
}

// OPENSSL_cleanse is used because the compiler may drop a plain memset on an object about to die.
AesCounterKernel::~AesCounterKernel() { OPENSSL_cleanse(m_RoundKeys.data(), m_RoundKeys.size()); }

void AesCounterKernel::Apply(std::uint64_t high, std::uint64_t low, const std::uint8_t* in,
                             std::uint8_t* out, std::size_t blocks) const {
#ifdef VG_AES_COUNTER_KERNELS
  // ExpandKey returns only 10, 12 or 14, for keys of 16, 24 and 32 bytes.
  switch (m_Rounds) {
    case 10: ApplyKind<10>(m_Kind, m_RoundKeys.data(), high, low, in, out, blocks); return;
    case 12: ApplyKind<12>(m_Kind, m_RoundKeys.data(), high, low, in, out, blocks); return;
    case 14: ApplyKind<14>(m_Kind, m_RoundKeys.data(), high, low, in, out, blocks); return;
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
