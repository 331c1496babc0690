#include "assets/container/AesCtrTransform.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <stdexcept>

namespace vg::assets {
namespace {

std::uint64_t LoadLittleEndian64(const std::uint8_t* bytes) {
  std::uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

void StoreLittleEndian64(std::uint64_t value, std::uint8_t* bytes) {
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

const EVP_CIPHER* EcbCipherFor(std::size_t keyLength) {
  switch (keyLength) {
    case 16: return EVP_aes_128_ecb();
    case 24: return EVP_aes_192_ecb();
    case 32: return EVP_aes_256_ecb();
    default: throw std::invalid_argument("AES key must be 16, 24 or 32 bytes");
  }
}

}  // namespace

AesCtrTransform::AesCtrTransform(std::span<const std::uint8_t> key,
                                 std::span<const std::uint8_t> iv) {
  if (iv.size() != kBlockSize) throw std::invalid_argument("IV must be 16 bytes");
  const EVP_CIPHER* cipher = EcbCipherFor(key.size());
  m_IvHigh = LoadLittleEndian64(iv.data());
  m_IvLow = LoadLittleEndian64(iv.data() + 8);
  m_EcbEncryptor = EVP_CIPHER_CTX_new();
  if (m_EcbEncryptor == nullptr ||
      EVP_EncryptInit_ex(m_EcbEncryptor, cipher, nullptr, key.data(), nullptr) != 1 ||
      EVP_CIPHER_CTX_set_padding(m_EcbEncryptor, 0) != 1) {
    EVP_CIPHER_CTX_free(m_EcbEncryptor);
    throw std::runtime_error("AES encryptor unavailable");
  }
}

AesCtrTransform::~AesCtrTransform() {
  EVP_CIPHER_CTX_free(m_EcbEncryptor);
  OPENSSL_cleanse(m_KeystreamBlocks.data(), m_KeystreamBlocks.size());
}

void AesCtrTransform::Transform(std::int64_t position, std::span<std::uint8_t> buffer) {
  if (position < 0) throw std::out_of_range("position");
  const auto block = static_cast<std::uint64_t>(position) / kBlockSize;
  std::size_t offsetInBlock = static_cast<std::size_t>(position % kBlockSize);
  // (H, L) + block as a 128-bit sum: the carry out of L goes into H.
  std::uint64_t low = m_IvLow + block;
  std::uint64_t high = m_IvHigh + (low < m_IvLow ? 1 : 0);

  std::size_t done = 0;
  while (done < buffer.size()) {
    const std::size_t remaining = buffer.size() - done;
    const std::size_t blocks =
        std::min(kBatchBlocks, (offsetInBlock + remaining + kBlockSize - 1) / kBlockSize);
    for (std::size_t i = 0; i < blocks; ++i) {
      StoreLittleEndian64(high, m_CounterBlocks.data() + i * kBlockSize);
      StoreLittleEndian64(low, m_CounterBlocks.data() + i * kBlockSize + 8);
      if (++low == 0) ++high;
    }
    int produced = 0;
    const int byteCount = static_cast<int>(blocks * kBlockSize);
    if (EVP_EncryptUpdate(m_EcbEncryptor, m_KeystreamBlocks.data(), &produced, m_CounterBlocks.data(),
                          byteCount) != 1 ||
        produced != byteCount) {
      throw std::runtime_error("AES block encryption failed");
    }
    const std::size_t take = std::min(blocks * kBlockSize - offsetInBlock, remaining);
    const std::uint8_t* keystream = m_KeystreamBlocks.data() + offsetInBlock;
    std::uint8_t* out = buffer.data() + done;
    for (std::size_t i = 0; i < take; ++i) out[i] ^= keystream[i];
    done += take;
    offsetInBlock = 0;
  }
}

}  // namespace vg::assets
