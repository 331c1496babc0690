/*
 * Writes bundles in the container format: a five-byte header, then the body XORed with an AES
 * counter keystream. The in-memory and the stream routes both feed fixed-size chunks to one cipher
 * helper, telling it the body block at which each chunk starts. The file route wraps the stream
 * route, writing to a temporary file that replaces the output only on success. The IV comes from
 * the IV master and the bundle name and is not stored in the output, so a reader needs both to get
 * the plain bytes back.
 */
#include "assets/container/BundleEncryptor.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <istream>
#include <memory>
#include <ostream>
#include <stdexcept>

#include "assets/container/AESUtils.h"
#include "assets/container/Base64.h"

namespace vg::assets {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::size_t kBlock = 16;
// Must stay equal to Magic and Version of AesCtrDecryptionStream, which rejects anything else.
// Block numbering starts after these five bytes, not at the start of the file.
constexpr std::array<std::uint8_t, 5> kHeader{'A', 'C', 'T', 'R', 1};

void CheckKey(std::span<const std::uint8_t> key) {
  if (key.size() != 16 && key.size() != 24 && key.size() != 32) {
    throw std::invalid_argument("Invalid key size. Key must be 16, 24, or 32 bytes long.");
  }
}

void CheckIv(std::span<const std::uint8_t> iv) {
  if (iv.size() != 16) throw std::invalid_argument("Invalid IV size. IV must be 16 bytes long.");
}

// The counter-mode keystream of the container, a chunk at a time: block k uses the 128-bit
// counter (H, L) + k, where H and L are the IV's little-endian halves.
class ChunkCipher {
 public:
  ChunkCipher(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv)
      : m_Context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free) {
    CheckKey(key);
    CheckIv(iv);
    const EVP_CIPHER* cipher = key.size() == 16   ? EVP_aes_128_ecb()
                               : key.size() == 24 ? EVP_aes_192_ecb()
                                                  : EVP_aes_256_ecb();
    // The null check comes first, so a failed allocation never reaches the cipher calls. Apply
    // feeds whole blocks only and never finalises, hence no padding.
    if (!m_Context || EVP_EncryptInit_ex(m_Context.get(), cipher, nullptr, key.data(), nullptr) != 1 ||
        EVP_CIPHER_CTX_set_padding(m_Context.get(), 0) != 1) {
      throw std::runtime_error("AES unavailable");
    }
    // Builds the halves by shifts, so the result does not depend on the machine's byte order. With
    // iv[8] = 1 and the other bytes zero, H is 0 and L is 1.
    for (std::size_t i = 0; i < 8; ++i) {
      m_High |= std::uint64_t{iv[i]} << (8 * i);
      m_Low |= std::uint64_t{iv[8 + i]} << (8 * i);
    }
  }

  // XORs `chunk`, which starts at body block `firstBlock`, with the keystream.
  void Apply(std::uint64_t firstBlock, std::span<std::uint8_t> chunk) {
    // Rounds up: a 20-byte chunk needs 2 blocks, and the last 12 keystream bytes go unused.
    const std::size_t blocks = (chunk.size() + kBlock - 1) / kBlock;
    m_Counters.resize(blocks * kBlock);
    m_Keystream.resize(blocks * kBlock);
    for (std::size_t b = 0; b < blocks; ++b) {
      const std::uint64_t k = firstBlock + b;
      const std::uint64_t low = m_Low + k;
      // An unsigned sum that wrapped is smaller than its operand, which reveals the carry. With L
      // at its maximum, k = 1 gives low = 0 and high = H + 1, while k = 0 leaves both as they
      // were.
      const std::uint64_t high = m_High + (low < m_Low ? 1 : 0);
      for (std::size_t i = 0; i < 8; ++i) {
        m_Counters[b * kBlock + i] = static_cast<std::uint8_t>(high >> (8 * i));
        m_Counters[b * kBlock + 8 + i] = static_cast<std::uint8_t>(low >> (8 * i));
      }
    }
    int written = 0;
    if (EVP_EncryptUpdate(m_Context.get(), m_Keystream.data(), &written, m_Counters.data(),
                          static_cast<int>(m_Counters.size())) != 1 ||
        static_cast<std::size_t>(written) != m_Counters.size()) {
      throw std::runtime_error("AES encryption failed");
    }
    for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] ^= m_Keystream[i];
  }

 private:
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> m_Context;
  std::uint64_t m_High = 0;
  std::uint64_t m_Low = 0;
  Bytes m_Counters;
  Bytes m_Keystream;
};

}  // namespace

BundleEncryptor::BundleEncryptor(std::string_view bundleKeyBase64, std::string_view ivMasterBase64)
    : m_Key(DecodeBase64(bundleKeyBase64)), m_IvMaster(DecodeBase64(ivMasterBase64)) {
  // Checked here so that a key of the wrong length fails at construction and not at the first
  // bundle.
  CheckKey(m_Key);
  if (m_IvMaster.empty()) throw std::invalid_argument("ivMaster 不能为空");
}

Bytes BundleEncryptor::Encrypt(std::span<const std::uint8_t> plain, std::string_view bundleName) const {
  const auto iv = AESUtils::DeriveDeterministicIV(m_IvMaster, bundleName);
  return EncryptWithIv(plain, m_Key, iv);
}

void BundleEncryptor::EncryptFile(const std::string& input, const std::string& output,
                                  std::string_view bundleName) const {
  std::ifstream in(input, std::ios::binary);
  if (!in) throw std::runtime_error(input + ": cannot be read");
  // Sits beside the output so that the final rename stays within one directory. A leftover from an
  // earlier run is truncated.
  const std::string temporary = output + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error(temporary + ": cannot be written");
    const auto iv = AESUtils::DeriveDeterministicIV(m_IvMaster, bundleName);
    try {
      EncryptStream(in, out, m_Key, iv);
      // Forces buffered bytes out now, so that a full disk shows up in the check below and not
      // unnoticed in the destructor.
      out.flush();
      if (!out) throw std::runtime_error(temporary + ": write failed");
      // The read loop ends the same way at end of file and on a device error; only bad() tells a
      // truncated read from a complete one.
      if (in.bad()) throw std::runtime_error(input + ": read failed");
    } catch (...) {
      // Closed before removal, since some platforms refuse to delete an open file.
      out.close();
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      throw;
    }
  }
  std::error_code error;
  // The inner scope has already closed the temporary file. Until this step an existing output
  // keeps its old contents.
  std::filesystem::rename(temporary, output, error);
  if (error) {
    std::filesystem::remove(temporary, error);
    throw std::runtime_error(output + ": cannot be replaced");
  }
}

Bytes BundleEncryptor::EncryptWithIv(std::span<const std::uint8_t> plain, std::span<const std::uint8_t> key,
                                     std::span<const std::uint8_t> iv) {
  ChunkCipher cipher(key, iv);
  Bytes out(kHeader.begin(), kHeader.end());
  out.insert(out.end(), plain.begin(), plain.end());
  // Taken after the insert, which may reallocate and would invalidate an earlier pointer. The
  // plain bytes are then encrypted where they lie, leaving the header as it is.
  std::span<std::uint8_t> body(out.data() + kHeader.size(), plain.size());
  for (std::size_t offset = 0; offset < body.size(); offset += kChunkSize) {
    // Needs kChunkSize to be a multiple of 16, otherwise the division would drop a remainder and
    // keystream blocks would repeat.
    cipher.Apply(offset / kBlock, body.subspan(offset, std::min(kChunkSize, body.size() - offset)));
  }
  return out;
}

void BundleEncryptor::EncryptStream(std::istream& in, std::ostream& out, std::span<const std::uint8_t> key,
                                    std::span<const std::uint8_t> iv) {
  ChunkCipher cipher(key, iv);
  out.write(reinterpret_cast<const char*>(kHeader.data()), kHeader.size());
  Bytes chunk(kChunkSize);
  std::uint64_t block = 0;
  while (in) {
    in.read(reinterpret_cast<char*>(chunk.data()), static_cast<std::streamsize>(chunk.size()));
    // A short final read sets the fail state but its bytes still count, so they are processed
    // before the loop condition ends things. Empty input yields the header alone.
    const auto count = static_cast<std::size_t>(in.gcount());
    if (count == 0) break;
    std::span<std::uint8_t> part(chunk.data(), count);
    cipher.Apply(block, part);
    out.write(reinterpret_cast<const char*>(part.data()), static_cast<std::streamsize>(count));
    block += count / kBlock;  // every chunk but the last is a whole number of blocks
  }
}

}  // namespace vg::assets
