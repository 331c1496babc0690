#pragma once
// The container's counter-mode keystream computed with the processor's own AES instructions. The
// counters are built in registers and the keystream is XORed with the input in the same pass,
// which the cipher library's ECB call plus a separate XOR cannot do. One build per instruction
// set, each in its own file:
//
//   AesNi    128-bit AES instructions, eight blocks in flight;
//   Vaes256  VAES on 256-bit registers (AVX2), two blocks per instruction, sixteen in flight;
//   Avx512   VAES on 512-bit registers, four blocks per instruction, sixteen in flight.
//
// Portable is the cipher library's path of AesCtrTransform (ECB blocks, then the XOR); it has no
// kernel object here. Every kind gives the same bytes. AesCtrTransform takes Widest() unless told
// otherwise; tests and benchmarks name a kind to compare them.
//
//   AesCounterKernel kernel(key, AesKernel::AesNi);  // key 16, 24 or 32 bytes
//   kernel.Apply(high, low, in, out, blocks);        // whole blocks, counters (high, low) + 0 ..

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace vg::assets {

// Narrowest first: a wider kind is preferred when available.
enum class AesKernel { Portable, AesNi, Vaes256, Avx512 };

std::string_view AesKernelName(AesKernel kind);

class AesCounterKernel {
 public:
  // True when the processor and the operating system support `kind` (Portable: always). Asked of
  // the processor once; the answer never changes.
  static bool Available(AesKernel kind);
  // True when any processor kernel is available (the processor has AES-NI).
  static bool Available() { return Available(AesKernel::AesNi); }
  // The widest kind available here; Portable when the processor has no AES instructions.
  static AesKernel Widest();

  // Expands the key (16, 24 or 32 bytes; std::invalid_argument otherwise) for `kind`, a processor
  // kernel available here (std::invalid_argument for Portable or one the processor lacks).
  AesCounterKernel(std::span<const std::uint8_t> key, AesKernel kind);
  ~AesCounterKernel();
  AesCounterKernel(const AesCounterKernel&) = delete;
  AesCounterKernel& operator=(const AesCounterKernel&) = delete;

  AesKernel Kind() const { return m_Kind; }

  // out[i] = in[i] ^ AES(counter block i) for `blocks` whole blocks, block i using the counter
  // (high, low + i) as two little-endian halves. The caller keeps low + blocks from wrapping.
  // `in` may equal `out`.
  void Apply(std::uint64_t high, std::uint64_t low, const std::uint8_t* in, std::uint8_t* out,
             std::size_t blocks) const;

 private:
  AesKernel m_Kind;
  int m_Rounds = 0;
  alignas(16) std::array<std::uint8_t, 15 * 16> m_RoundKeys{};
};

}  // namespace vg::assets
