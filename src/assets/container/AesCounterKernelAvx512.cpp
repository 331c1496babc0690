// The AVX-512 build of the counter kernel: VAES on 512-bit registers, four blocks per register,
// four registers (sixteen blocks) in flight, then single blocks in 128-bit registers.
#include "assets/container/AesCounterKernelBuilds.h"

#ifdef VG_AES_COUNTER_KERNELS

#include <cstring>

namespace vg::assets::aes_builds {

// Works through full groups of sixteen and finishes the rest singly: 37 blocks take two passes of
// the wide loop and five of the narrow one.
template <int Rounds>
VG_AVX512_TARGET void ApplyAvx512(const std::uint8_t* roundKeys, std::uint64_t high, std::uint64_t low,
                                  const std::uint8_t* in, std::uint8_t* out, std::size_t blocks) {
  // The same round keys in two widths: the narrow ones serve ApplyOneBlock, the wide ones the
  // groups.
  __m128i narrowKeys[Rounds + 1];
  __m512i keys[Rounds + 1];
  for (int r = 0; r <= Rounds; ++r) {
    narrowKeys[r] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(roundKeys + 16 * r));
    long long lowHalf = 0;
    long long highHalf = 0;
    // memcpy reads the halves without any alignment demand on roundKeys; the first eight bytes are
    // the low half of the lane.
    std::memcpy(&lowHalf, roundKeys + 16 * r, 8);
    std::memcpy(&highHalf, roundKeys + 16 * r + 8, 8);
    // The round key in all four lanes.
    keys[r] = _mm512_set_epi64(highHalf, lowHalf, highHalf, lowHalf, highHalf, lowHalf, highHalf, lowHalf);
  }
  // Each 128-bit lane is one counter block: H in its low quadword, L in its high one.
  const auto h = static_cast<long long>(high);
  // The arguments run from the highest quadword down, so the last pair is the first block in
  // memory. With low = 5 the lanes hold 5, 6, 7 and 8.
  __m512i counter = _mm512_set_epi64(static_cast<long long>(low + 3), h, static_cast<long long>(low + 2), h,
                                     static_cast<long long>(low + 1), h, static_cast<long long>(low), h);
  // Steps L by four in each lane and leaves H alone. A carry out of L would be lost, hence the
  // rule that low + blocks must not wrap.
  const __m512i four = _mm512_set_epi64(4, 0, 4, 0, 4, 0, 4, 0);
  std::size_t i = 0;
  for (; i + 16 <= blocks; i += 16) {
    // Each register takes the counter before it steps: from low = 5, x0 covers 5 to 8, x1 9 to 12,
    // x2 13 to 16 and x3 17 to 20.
    __m512i x0 = _mm512_xor_si512(counter, keys[0]);
    counter = _mm512_add_epi64(counter, four);
    __m512i x1 = _mm512_xor_si512(counter, keys[0]);
    counter = _mm512_add_epi64(counter, four);
    __m512i x2 = _mm512_xor_si512(counter, keys[0]);
    counter = _mm512_add_epi64(counter, four);
    __m512i x3 = _mm512_xor_si512(counter, keys[0]);
    counter = _mm512_add_epi64(counter, four);
    // The four registers do not depend on each other, so their instructions can overlap within a
    // round. The last round has its own instruction and stays outside the loop.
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
    // Each 64-byte piece is loaded before it is stored at the same offset, so working in place is
    // fine.
    _mm512_storeu_si512(dst, _mm512_xor_si512(x0, _mm512_loadu_si512(src)));
    _mm512_storeu_si512(dst + 64, _mm512_xor_si512(x1, _mm512_loadu_si512(src + 64)));
    _mm512_storeu_si512(dst + 128, _mm512_xor_si512(x2, _mm512_loadu_si512(src + 128)));
    _mm512_storeu_si512(dst + 192, _mm512_xor_si512(x3, _mm512_loadu_si512(src + 192)));
  }
  for (; i < blocks; ++i) {
    // The counter is computed from i again, because the wide register holds four counters and this
    // step needs one.
    ApplyOneBlock<Rounds>(narrowKeys, _mm_set_epi64x(static_cast<long long>(low + i), h), in + 16 * i,
                          out + 16 * i);
  }
}

// The three key sizes.
template void ApplyAvx512<10>(const std::uint8_t*, std::uint64_t, std::uint64_t, const std::uint8_t*,
                              std::uint8_t*, std::size_t);
// The template body is visible only here, so the instantiations that AesCounterKernel::Apply links
// to must be spelled out.
template void ApplyAvx512<12>(const std::uint8_t*, std::uint64_t, std::uint64_t, const std::uint8_t*,
                              std::uint8_t*, std::size_t);
template void ApplyAvx512<14>(const std::uint8_t*, std::uint64_t, std::uint64_t, const std::uint8_t*,
                              std::uint8_t*, std::size_t);

}  // namespace vg::assets::aes_builds

#endif
