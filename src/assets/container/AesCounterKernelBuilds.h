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

#endif

}  // namespace vg::assets::aes_builds
