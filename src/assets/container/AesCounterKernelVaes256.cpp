// The 256-bit VAES build of the counter kernel, for processors with VAES and AVX2 but without
// AVX-512: two blocks per register, eight registers (sixteen blocks) in flight, then a register
// at a time, then single blocks.
#include "assets/container/AesCounterKernelBuilds.h"

#ifdef VG_AES_COUNTER_KERNELS

namespace vg::assets::aes_builds {

template <int Rounds>
VG_VAES256_TARGET void ApplyVaes256(const std::uint8_t* roundKeys, std::uint64_t high,
                                    std::uint64_t low, const std::uint8_t* in, std::uint8_t* out,
                                    std::size_t blocks) {
  constexpr std::size_t kRegistersInFlight = 8;
  constexpr std::size_t kBlocksInFlight = 2 * kRegistersInFlight;
  __m128i narrowKeys[Rounds + 1];
  __m256i keys[Rounds + 1];
  for (int r = 0; r <= Rounds; ++r) {
    narrowKeys[r] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(roundKeys + 16 * r));
    keys[r] = _mm256_broadcastsi128_si256(narrowKeys[r]);  // the round key in both lanes
  }
  // Each 128-bit lane is one counter block: H in its low quadword, L in its high one.
  const auto h = static_cast<long long>(high);
  __m256i counter = _mm256_set_epi64x(static_cast<long long>(low + 1), h, static_cast<long long>(low), h);
  const __m256i two = _mm256_set_epi64x(2, 0, 2, 0);
  std::size_t i = 0;
  for (; i + kBlocksInFlight <= blocks; i += kBlocksInFlight) {
    __m256i x[kRegistersInFlight];
#pragma GCC unroll 8
    for (std::size_t b = 0; b < kRegistersInFlight; ++b) {
      x[b] = _mm256_xor_si256(counter, keys[0]);
      counter = _mm256_add_epi64(counter, two);
    }
    // The rounds in line: each round key is read straight into its instructions, with no copies
    // of the blocks between rounds (measured 5-15% faster than the loop).
#pragma GCC unroll 14
    for (int r = 1; r < Rounds; ++r) {
#pragma GCC unroll 8
      for (std::size_t b = 0; b < kRegistersInFlight; ++b) x[b] = _mm256_aesenc_epi128(x[b], keys[r]);
    }
#pragma GCC unroll 8
    for (std::size_t b = 0; b < kRegistersInFlight; ++b) {
      const auto* src = reinterpret_cast<const __m256i*>(in + 16 * (i + 2 * b));
      const __m256i keystream = _mm256_aesenclast_epi128(x[b], keys[Rounds]);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 16 * (i + 2 * b)),
                          _mm256_xor_si256(keystream, _mm256_loadu_si256(src)));
    }
  }
  for (; i + 2 <= blocks; i += 2) {
    __m256i x = _mm256_xor_si256(counter, keys[0]);
    counter = _mm256_add_epi64(counter, two);
    for (int r = 1; r < Rounds; ++r) x = _mm256_aesenc_epi128(x, keys[r]);
    x = _mm256_aesenclast_epi128(x, keys[Rounds]);
    const __m256i data = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 16 * i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 16 * i), _mm256_xor_si256(x, data));
  }
  if (i < blocks) {
    // The last odd block: the counter's low lane is the next block.
    ApplyOneBlock<Rounds>(narrowKeys, _mm256_castsi256_si128(counter), in + 16 * i, out + 16 * i);
  }
}

// The three key sizes.
template void ApplyVaes256<10>(const std::uint8_t*, std::uint64_t, std::uint64_t, const std::uint8_t*,
                               std::uint8_t*, std::size_t);
template void ApplyVaes256<12>(const std::uint8_t*, std::uint64_t, std::uint64_t, const std::uint8_t*,
                               std::uint8_t*, std::size_t);
template void ApplyVaes256<14>(const std::uint8_t*, std::uint64_t, std::uint64_t, const std::uint8_t*,
                               std::uint8_t*, std::size_t);

}  // namespace vg::assets::aes_builds

#endif
