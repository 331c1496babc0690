#pragma once
// The per-instruction-set builds behind AesCounterKernel, one file each. Every function is
// compiled for its instructions with a target attribute (not with per-file compiler flags, which
// would let wider instructions leak into inline functions the linker may share with the rest of
// the program), and runs only after AesCounterKernel checked the processor.
//
// Each takes the expanded key (Rounds + 1 round keys of 16 bytes) and XORs `blocks` whole blocks
// of `in` into `out` with the keystream of counters (high, low) + 0 .. blocks - 1; low + blocks
// must not wrap. `in` may equal `out`.

#include <cstddef>
#include <cstdint>

#if defined(__x86_64__) && defined(__GNUC__)
#define VG_AES_COUNTER_KERNELS 1
#include <immintrin.h>
#endif

namespace vg::assets::aes_builds {

#ifdef VG_AES_COUNTER_KERNELS

#define VG_AESNI_TARGET __attribute__((target("aes")))
#define VG_VAES256_TARGET __attribute__((target("avx2,vaes,aes")))
#define VG_AVX512_TARGET __attribute__((target("avx512f,vaes,aes,sse4.1")))

template <int Rounds>
VG_AESNI_TARGET void ApplyAesNi(const std::uint8_t* roundKeys, std::uint64_t high, std::uint64_t low,
                const std::uint8_t* in, std::uint8_t* out, std::size_t blocks);
template <int Rounds>
VG_VAES256_TARGET void ApplyVaes256(const std::uint8_t* roundKeys, std::uint64_t high, std::uint64_t low,
                  const std::uint8_t* in, std::uint8_t* out, std::size_t blocks);
template <int Rounds>
VG_AVX512_TARGET void ApplyAvx512(const std::uint8_t* roundKeys, std::uint64_t high, std::uint64_t low,
                 const std::uint8_t* in, std::uint8_t* out, std::size_t blocks);

// One block in a 128-bit register, for what is left after a build's wide groups:
// out = in ^ AES(counter), the counter block already in register order.
template <int Rounds>
VG_AESNI_TARGET inline void ApplyOneBlock(const __m128i* keys, __m128i counter, const std::uint8_t* in,
                                          std::uint8_t* out) {
  __m128i x = _mm_xor_si128(counter, keys[0]);
  for (int r = 1; r < Rounds; ++r) x = _mm_aesenc_si128(x, keys[r]);
  x = _mm_aesenclast_si128(x, keys[Rounds]);
  const __m128i data = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_xor_si128(x, data));
}

#endif

}  // namespace vg::assets::aes_builds
