// The 128-bit AES-NI build of the counter kernel: eight blocks in flight, so the AES units are
// kept busy over the latency of each round.
#include "assets/container/AesCounterKernelBuilds.h"

#ifdef VG_AES_COUNTER_KERNELS

namespace vg::assets::aes_builds {

template <int Rounds>
VG_AESNI_TARGET void ApplyAesNi(const std::uint8_t* roundKeys, std::uint64_t high, std::uint64_t low,
                                const std::uint8_t* in, std::uint8_t* out, std::size_t blocks) {
  constexpr std::size_t kInFlight = 8;
  __m128i keys[Rounds + 1];
  for (int r = 0; r <= Rounds; ++r) {
    keys[r] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(roundKeys + 16 * r));
  }
  // A counter block: H in the low quadword, L in the high one (both little-endian); only L steps.
  __m128i counter = _mm_set_epi64x(static_cast<long long>(low), static_cast<long long>(high));
  const __m128i one = _mm_set_epi64x(1, 0);
  std::size_t i = 0;
  for (; i + kInFlight <= blocks; i += kInFlight) {
    __m128i x[kInFlight];
#pragma GCC unroll 8
    for (std::size_t b = 0; b < kInFlight; ++b) {
      x[b] = _mm_xor_si128(counter, keys[0]);
      counter = _mm_add_epi64(counter, one);
    }
    // The rounds in line: each round key is read straight into its instructions, with no copies
    // of the blocks between rounds (measured 5-15% faster than the loop).
#pragma GCC unroll 14
    for (int r = 1; r < Rounds; ++r) {
#pragma GCC unroll 8
      for (std::size_t b = 0; b < kInFlight; ++b) x[b] = _mm_aesenc_si128(x[b], keys[r]);
    }
#pragma GCC unroll 8
    for (std::size_t b = 0; b < kInFlight; ++b) {
      const auto* src = reinterpret_cast<const __m128i*>(in + 16 * (i + b));
      const __m128i keystream = _mm_aesenclast_si128(x[b], keys[Rounds]);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * (i + b)),
                       _mm_xor_si128(keystream, _mm_loadu_si128(src)));
    }
  }
  for (; i < blocks; ++i) {
    ApplyOneBlock<Rounds>(keys, counter, in + 16 * i, out + 16 * i);
    counter = _mm_add_epi64(counter, one);
  }
}

// The three key sizes.
template void ApplyAesNi<10>(const std::uint8_t*, std::uint64_t, std::uint64_t, const std::uint8_t*,
                             std::uint8_t*, std::size_t);
template void ApplyAesNi<12>(const std::uint8_t*, std::uint64_t, std::uint64_t, const std::uint8_t*,
                             std::uint8_t*, std::size_t);
template void ApplyAesNi<14>(const std::uint8_t*, std::uint64_t, std::uint64_t, const std::uint8_t*,
                             std::uint8_t*, std::size_t);

}  // namespace vg::assets::aes_builds

#endif
