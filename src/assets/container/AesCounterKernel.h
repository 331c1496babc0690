#pragma once
// The container's counter-mode keystream computed with the processor's own AES instructions
// (VAES on 512-bit registers, four blocks per instruction), for machines that have them. The
// counters are built in registers and the keystream is XORed with the input in the same pass,
// which the cipher library's ECB call plus a separate XOR cannot do. AesCtrTransform chooses it
// when Available() and falls back to the library otherwise; both give the same bytes.
//
//   AesCounterKernel kernel(key);               // key 16, 24 or 32 bytes
//   kernel.Apply(high, low, in, out, blocks);   // whole blocks, counters (high, low) + 0 ..

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace vg::assets {

class AesCounterKernel {
 public:
  // True when the processor and the operating system support VAES with AVX-512.
  static bool Available();

  // Expands the key (16, 24 or 32 bytes; std::invalid_argument otherwise).
  explicit AesCounterKernel(std::span<const std::uint8_t> key);
  ~AesCounterKernel();
  AesCounterKernel(const AesCounterKernel&) = delete;
  AesCounterKernel& operator=(const AesCounterKernel&) = delete;

  // out[i] = in[i] ^ AES(counter block i) for `blocks` whole blocks, block i using the counter
  // (high, low + i) as two little-endian halves. The caller keeps low + blocks from wrapping.
  // `in` may equal `out`. Only when Available().
  void Apply(std::uint64_t high, std::uint64_t low, const std::uint8_t* in, std::uint8_t* out,
             std::size_t blocks) const;

 private:
  int m_Rounds = 0;
  alignas(16) std::array<std::uint8_t, 15 * 16> m_RoundKeys{};
};

}  // namespace vg::assets
