#pragma once
// Test data of the container tests: random bytes, containers written by the build-side
// BundleEncryptor, and a single-block AES probe that turns a keystream block back into the
// counter block the reader used.

#include <openssl/evp.h>

#include <cstdint>
#include <random>
#include <span>
#include <stdexcept>
#include <vector>

#include "assets/container/BundleEncryptor.h"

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

// Containers come from the build tool's writer, whose counter arithmetic is independent of the
// reader's transform.
inline Bytes EncryptContainer(std::span<const std::uint8_t> plain, std::span<const std::uint8_t> key,
                              std::span<const std::uint8_t> iv) {
  return BundleEncryptor::EncryptWithIv(plain, key, iv);
}

// The 16-byte IV whose little-endian halves are H = high (bytes 0-7) and L = low (bytes 8-15).
inline Bytes IvFromHalves(std::uint64_t high, std::uint64_t low) {
  Bytes iv(16);
  for (int i = 0; i < 8; ++i) {
    iv[i] = static_cast<std::uint8_t>(high >> (8 * i));
    iv[8 + i] = static_cast<std::uint8_t>(low >> (8 * i));
  }
  return iv;
}

inline Bytes RandomBytes(std::size_t size, std::uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes bytes(size);
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(rng());
  return bytes;
}

}  // namespace vg::assets::test
