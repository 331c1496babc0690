#pragma once
// Writes containers the way the build tooling does, independently of the reader's transform: the
// counter is a plain 128-bit number and every block goes through its own AES call, so a fault in
// the reader's counter handling or block batching shows up as a mismatch.

#include <openssl/evp.h>

#include <cstdint>
#include <random>
#include <span>
#include <stdexcept>
#include <vector>

namespace vg::assets::test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes AesEcbBlock(std::span<const std::uint8_t> key, std::span<const std::uint8_t, 16> in,
                         bool decrypt = false) {
  const EVP_CIPHER* cipher = key.size() == 16   ? EVP_aes_128_ecb()
                             : key.size() == 24 ? EVP_aes_192_ecb()
                                                : EVP_aes_256_ecb();
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  Bytes out(32);
  int length = 0;
  const bool ok = EVP_CipherInit_ex(ctx, cipher, nullptr, key.data(), nullptr, decrypt ? 0 : 1) == 1 &&
                  EVP_CIPHER_CTX_set_padding(ctx, 0) == 1 &&
                  EVP_CipherUpdate(ctx, out.data(), &length, in.data(), 16) == 1 && length == 16;
  EVP_CIPHER_CTX_free(ctx);
  if (!ok) throw std::runtime_error("test AES failed");
  out.resize(16);
  return out;
}

// Counter block of body block k: (H, L) + k, H and L little-endian at bytes 0-7 and 8-15.
inline Bytes CounterBlock(std::span<const std::uint8_t> iv, std::uint64_t k) {
  unsigned __int128 high = 0;
  unsigned __int128 low = 0;
  for (int i = 0; i < 8; ++i) {
    high |= static_cast<unsigned __int128>(iv[i]) << (8 * i);
    low |= static_cast<unsigned __int128>(iv[8 + i]) << (8 * i);
  }
  const unsigned __int128 counter = (high << 64 | low) + k;
  Bytes block(16);
  for (int i = 0; i < 8; ++i) {
    block[i] = static_cast<std::uint8_t>(counter >> (64 + 8 * i));
    block[8 + i] = static_cast<std::uint8_t>(counter >> (8 * i));
  }
  return block;
}

inline Bytes EncryptContainer(std::span<const std::uint8_t> plain,
                              std::span<const std::uint8_t> key,
                              std::span<const std::uint8_t> iv) {
  Bytes out{'A', 'C', 'T', 'R', 1};
  out.reserve(5 + plain.size());
  for (std::size_t p = 0; p < plain.size(); p += 16) {
    const Bytes counter = CounterBlock(iv, p / 16);
    const Bytes keystream = AesEcbBlock(key, std::span<const std::uint8_t, 16>(counter.data(), 16));
    for (std::size_t i = p; i < plain.size() && i < p + 16; ++i) {
      out.push_back(plain[i] ^ keystream[i - p]);
    }
  }
  return out;
}

inline Bytes RandomBytes(std::size_t size, std::uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes bytes(size);
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(rng());
  return bytes;
}

}  // namespace vg::assets::test
